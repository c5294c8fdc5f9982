#pragma once
// The screen metrics the screens lay themselves out with, set once at launch
// by mui_initialUIScreenParam (the application delegate calls it while
// finishing launching) and only read afterwards.

#include "plat/Geometry.h"

struct MUIScreenParam {
    bool MUIScreenFullLayout = false;  ///< screens lay out under the status bar
    plat::Rect MUIScreenFrame;         ///< the main screen's bounds
    double MUIScreenHeight = 0;        ///< the main screen's bounds height
    double MUITopBarHeight = 0;        ///< status bar and navigation bar: 64
    double MUIStatusBarHeight = 0;     ///< 20
    double MUIContentHeight = 0;       ///< MUIScreenHeight - 64
};

/// Sets the metrics from the main screen: the flag, the screen height, the
/// screen frame, the top bar height, the status bar height, the content height.
void mui_initialUIScreenParam();
/// The metrics last set (all zero before the first call).
MUIScreenParam mui_screenParam();

// The metrics by their names.
bool MUIScreenFullLayout();
plat::Rect MUIScreenFrame();
double MUIScreenHeight();
double MUITopBarHeight();
double MUIStatusBarHeight();
double MUIContentHeight();
