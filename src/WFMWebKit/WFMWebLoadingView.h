#pragma once

#include <memory>
#include <string>

#include "plat/View.h"

// The thin progress bar under the navigation bar of a web page: it shows
// its tint colour as its background.
//
// Main thread only.
class WFMWebLoadingView : public plat::View {
public:
    explicit WFMWebLoadingView(const plat::Rect& frame) : plat::View(frame) {}

    std::string className() const override { return "WFMWebLoadingView"; }

    void tintColorDidChange() override { setBackgroundColor(tintColor()); }
};
