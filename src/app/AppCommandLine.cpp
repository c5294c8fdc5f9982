#include "app/AppCommandLine.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr const char* kDomain = "AppCommandLine";
}  // namespace

plat::Result<AppOptions> AppCommandLine::parse(const std::vector<std::string>& arguments) {
    AppOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--once") {
            options.once = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        std::optional<std::string>* target = nullptr;
        if (argument == "--bundle") {
            target = &options.bundlePath;
        } else if (argument == "--home") {
            target = &options.homePath;
        } else if (argument == "--png") {
            target = &options.pngPath;
        } else {
            return plat::Error::make(kDomain, 1, "unknown option " + argument);
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            return plat::Error::make(kDomain, 2, "option " + argument + " needs a value");
        }
        *target = arguments[++i];
    }
    return options;
}

std::optional<std::string> AppCommandLine::bundleNear(const std::string& executablePath) {
    std::error_code error;
    fs::path folder = fs::weakly_canonical(executablePath, error).parent_path();
    for (; !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_directory(folder / "bundle" / "weft_mill", error)) {
            return (folder / "bundle").string();
        }
        if (folder == folder.root_path()) {
            break;
        }
    }
    return std::nullopt;
}

std::optional<std::string> AppCommandLine::defaultHome() {
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        data = fs::path(home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    return (data / "learning_app" / "home").string();
}
