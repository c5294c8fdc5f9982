#include "MUPFoundationProfiler/MUPSystemConsole.h"

#include <unistd.h>

#include <mutex>

#include "MUPFoundationProfiler/MUPLogRedactor.h"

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

void MUPSystemConsole::print(const std::string& raw) {
    const std::string text = MUPLogRedactor::isClean(raw) ? raw : MUPLogRedactor::redact(raw);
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
