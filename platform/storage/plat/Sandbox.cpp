#include "plat/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr const char* kApplicationFolder = "learning_app";

std::mutex& homeMutex() {
    static std::mutex m;
    return m;
}

std::string& explicitHome() {
    static std::string home;
    return home;
}

std::string nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) return path;
    return p.lexically_normal().string();
}

std::string stripTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

/// Returns `path`, creating it first when missing. Failures are left for the
/// caller's own file operation to report.
std::string ensured(std::string path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
}

}  // namespace

void Sandbox::setHome(const std::string& path) {
    std::lock_guard lock(homeMutex());
    explicitHome() = path.empty() ? std::string() : stripTrailingSlash(absolute(path));
}

std::string Sandbox::defaultHome() {
    if (auto v = nonEmptyEnv("APP_HOME"); !v.empty()) return stripTrailingSlash(absolute(v));
    if (auto v = nonEmptyEnv("XDG_DATA_HOME"); !v.empty())
        return stripTrailingSlash(absolute(v)) + "/" + kApplicationFolder;
    if (auto v = nonEmptyEnv("HOME"); !v.empty())
        return stripTrailingSlash(absolute(v)) + "/.local/share/" + kApplicationFolder;
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return (ec ? std::string("/tmp") : tmp.string()) + "/" + kApplicationFolder;
}

std::string Sandbox::home() {
    std::string h;
    {
        std::lock_guard lock(homeMutex());
        h = explicitHome();
    }
    return ensured(h.empty() ? defaultHome() : h);
}

std::string Sandbox::documentsDirectory() { return ensured(home() + "/Documents"); }
std::string Sandbox::libraryDirectory() { return ensured(home() + "/Library"); }
std::string Sandbox::cachesDirectory() { return ensured(home() + "/Library/Caches"); }
std::string Sandbox::preferencesDirectory() { return ensured(home() + "/Library/Preferences"); }
std::string Sandbox::temporaryDirectory() { return ensured(home() + "/tmp"); }

}  // namespace plat
