#pragma once

#include "plat/Application.h"

// The application class: keeps alerts upright. While the window's root
// screen presents an alert, the window supports portrait only.
//
// Main thread only.
class WFMApplication : public plat::Application {
public:
    unsigned supportedInterfaceOrientationsForWindow(plat::Window* window) override;
};
