#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plat/Error.h"

// The command line of the application executable:
//
//   learning_app [--bundle DIR] [--home DIR] [--png FILE] [--once] [--help]
//
//   --bundle  the application bundle (default: the "bundle" folder of the
//             source tree, found from the executable's location)
//   --home    the home folder of the sandbox (default: "learning_app/home"
//             under the user's data directory)
//   --png     where the picture of the first screen goes (default:
//             "first_screen.png" in the home folder)
//   --once    exit after the first screen
struct AppOptions {
    std::optional<std::string> bundlePath;
    std::optional<std::string> homePath;
    std::optional<std::string> pngPath;
    bool once = false;
    bool help = false;
};

class AppCommandLine {
public:
    static constexpr const char* kUsage =
        "usage: learning_app [--bundle DIR] [--home DIR] [--png FILE] [--once] [--help]";

    AppCommandLine() = delete;

    // The options of the arguments after the program name; an unknown
    // option or a missing value is an error naming it.
    static plat::Result<AppOptions> parse(const std::vector<std::string>& arguments);

    // The folder above `executablePath` (or one of its parents) that holds
    // "bundle/weft_mill", as ".../bundle"; none when no parent has one.
    static std::optional<std::string> bundleNear(const std::string& executablePath);
    // $XDG_DATA_HOME, else $HOME/.local/share, joined with "learning_app/home";
    // none when neither variable is set.
    static std::optional<std::string> defaultHome();
};
