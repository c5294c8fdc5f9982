#pragma once

#include <string>

namespace plat {

/// The application's standard directories, all below one home folder:
///
///     <home>/Documents
///     <home>/Library
///     <home>/Library/Caches
///     <home>/Library/Preferences
///     <home>/tmp
///
/// The home is taken, in this order, from `setHome()`, the environment
/// variable `APP_HOME`, `$XDG_DATA_HOME/learning_app`, or
/// `$HOME/.local/share/learning_app`. Each getter creates its folder (with
/// parents) when it is missing; a folder that cannot be made is not reported
/// here, the caller's later file operation fails instead.
///
/// Thread safe: the home is guarded by a mutex; getters may run on any thread.
class Sandbox {
public:
    Sandbox() = delete;

    /// Points every root at `path` (made absolute). An empty path returns to
    /// the default home.
    static void setHome(const std::string& path);

    /// The default home as computed from the environment (ignores `setHome`).
    static std::string defaultHome();

    static std::string home();
    static std::string documentsDirectory();
    static std::string libraryDirectory();
    static std::string cachesDirectory();
    static std::string preferencesDirectory();
    static std::string temporaryDirectory();
};

}  // namespace plat
