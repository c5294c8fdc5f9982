#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Label.h"
#include "plat/View.h"

// The provider line behind a web page ("this page is provided by <host>"),
// seen where the page is pulled away from its edge. Hidden without text.
//
// Main thread only.
class WFMWebpageProviderView : public plat::View {
public:
    // Label centre heights: below a navigation bar, or at the top.
    static constexpr double kLabelYBelowBar = 85;
    static constexpr double kLabelYAtTop = 21;

    static std::shared_ptr<WFMWebpageProviderView> initWithFrame(const plat::Rect& frame) {
        return std::make_shared<WFMWebpageProviderView>(frame);
    }
    explicit WFMWebpageProviderView(const plat::Rect& frame) : plat::View(frame) {}

    std::string className() const override { return "WFMWebpageProviderView"; }

    const std::shared_ptr<plat::Label>& webpageProviderLabel();
    void setText(std::optional<std::string> text);
    const std::optional<std::string>& text() const { return text_; }

private:
    std::optional<std::string> text_;
    std::shared_ptr<plat::Label> webpageProviderLabel_;
};
