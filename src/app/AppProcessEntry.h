#pragma once

#include <functional>

// The process entry of the application, after the foundation is loaded and
// the classes are registered: logs the launch time, starts the timings "/"
// and "/launch", and runs the application with the application class
// "WFMApplication" and the delegate class "AppDelegate" until the main run
// loop is stopped. `didLaunch` runs on the main thread right after the
// launch callback. Answers the run's result.
int appProcessEntry(int argc, char** argv, std::function<void()> didLaunch = {});

// Registers the shell's classes ("WFMApplication", "AppDelegate"), the
// framework's and the components of the libraries the shell links (the file
// transmission's). Idempotent.
void AppShellRegisterClasses();
