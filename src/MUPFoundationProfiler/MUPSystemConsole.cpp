#include "MUPFoundationProfiler/MUPSystemConsole.h"

#include <unistd.h>

#include <mutex>

namespace {

std::mutex& consoleMutex() {
    static std::mutex m;
    return m;
}

std::function<void(const std::string&)>& consoleHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

}  // namespace

void MUPSystemConsole::print(const std::string& text) {
    std::lock_guard lock(consoleMutex());
    if (auto& handler = consoleHandler()) {
        handler(text);
        return;
    }
    std::string line = text;
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    // One write per line keeps lines of different threads apart.
    [[maybe_unused]] auto n = ::write(STDERR_FILENO, line.data(), line.size());
}

void MUPSystemConsole::setHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(consoleMutex());
    consoleHandler() = std::move(handler);
}
