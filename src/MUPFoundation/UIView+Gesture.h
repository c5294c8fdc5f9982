#pragma once

#include <functional>

#include "plat/View.h"

// Tap and long-press callbacks of a view: one recogniser of each kind per
// view, made on first use and kept on the view; setting a callback again
// replaces it and reuses the recogniser. The tap callback runs when the tap
// is recognised (state ended), the long-press one when the press begins.
// Main thread.
void mup_setTapActionWithBlock(plat::View& view, std::function<void()> block);
void mup_setLongPressActionWithBlock(plat::View& view, std::function<void()> block);
