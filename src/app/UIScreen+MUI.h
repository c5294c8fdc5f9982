#pragma once

// The UI kit's global screen metrics, set once at launch.
struct MUIScreenParam {
    double screenWidth = 320;
    double screenHeight = 0;
    double topBarHeight = 64;
    double statusBarHeight = 20;
    double contentHeight = 0;
};

// Sets the metrics: width 320, height from the main screen's bounds, a top
// bar of 64 with a status bar of 20, and a content height of the screen
// height less 64. Main thread (at launch).
void mui_initialUIScreenParam();
// The metrics last set (all zero heights before the first call).
MUIScreenParam mui_screenParam();
