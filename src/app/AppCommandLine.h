#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plat/Error.h"

// The command line of the application executable:
//
//   learning_app [--bundle DIR] [--home DIR] [--png FILE] [--once] [--help]
//
// A value may also follow its option after "=" ("--home=DIR").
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
    // The usage line and one line per option (what --help prints).
    static constexpr const char* kHelp =
        "usage: learning_app [--bundle DIR] [--home DIR] [--png FILE] [--once] [--help]\n"
        "  --bundle DIR  the application bundle (default: the repository's bundle/ folder)\n"
        "  --home DIR    the home folder; logs go to DIR/Library/Caches/Logs\n"
        "                (default: $XDG_DATA_HOME or ~/.local/share, then learning_app/home)\n"
        "  --png FILE    where the picture of the first screen goes (default: DIR/first_screen.png)\n"
        "  --once        exit after the first screen is shown\n"
        "  --help, -h    print this help and exit\n"
        "Values may also be given as --home=DIR. Exit codes: 0 done, 1 a failure after start, 2 bad\n"
        "arguments, bundle or home (also when another instance uses the home).";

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
