#pragma once

#include <memory>
#include <string>

#include "plat/Error.h"

namespace plat {
class Window;
}

// What the executable reports of a screen: the visible view tree as
// indented lines (class, frame in window coordinates, text), and a PNG of
// the window.
//
// Main thread only (it reads live views).
class AppScreenReport {
public:
    AppScreenReport() = delete;

    // True when nothing is about to change on screen: no transition or
    // animation under way and no block waiting on the main run loop.
    static bool isSettled();
    // The tree of the window's visible views, one line per view.
    static std::string viewTree(const std::shared_ptr<plat::Window>& window);
    // Draws the window into a PNG file (its folder is made when missing),
    // written under a temporary name and renamed into place.
    static plat::Status writePNG(const std::shared_ptr<plat::Window>& window, const std::string& path);
};
