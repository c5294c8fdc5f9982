#pragma once

#include <functional>
#include <string_view>

// Runs an application over the main run loop: makes the application object
// and its delegate by their registered class names, installs them as the
// shared application, launches it on the first turn of the loop (then calls
// `didLaunch`, when given), runs the loop until it is stopped, and tells the
// application that it terminates.
//
// Answers 0, or 1 without running when a class cannot be made. Call it on
// the main thread.
int applicationMain(int argc, char** argv, std::string_view applicationClassName, std::string_view delegateClassName,
                    std::function<void()> didLaunch = {});
