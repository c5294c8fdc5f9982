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
        // "--name value" or "--name=value".
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        std::optional<std::string>* target = nullptr;
        if (name == "--bundle") {
            target = &options.bundlePath;
        } else if (name == "--home") {
            target = &options.homePath;
        } else if (name == "--png") {
            target = &options.pngPath;
        } else {
            return plat::Error::make(kDomain, 1, "unknown option " + argument);
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (value.empty()) {
            return plat::Error::make(kDomain, 2, "option " + name + " needs a value");
        }
        *target = std::move(value);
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
