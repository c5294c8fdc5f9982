#include "WFMWebKit/WFMWebpageProviderView.h"

#include "plat/Font.h"
#include "plat/Screen.h"

const std::shared_ptr<plat::Label>& WFMWebpageProviderView::webpageProviderLabel() {
    if (!webpageProviderLabel_) {
        webpageProviderLabel_ = std::make_shared<plat::Label>();
        addSubview(webpageProviderLabel_);
    }
    return webpageProviderLabel_;
}

void WFMWebpageProviderView::setText(std::optional<std::string> text) {
    if (text != text_) text_ = std::move(text);
    if (!text_ || text_->empty()) {
        setHidden(true);
        return;
    }
    auto& label = webpageProviderLabel();
    label->setText(*text_);
    label->setTextColor(plat::Color::darkGray());
    label->setFont(plat::Font::systemFontOfSize(13));
    label->setBackgroundColor(plat::Color::clear());
    label->sizeToFit();
    auto parent = superview();
    if (!parent) return;
    const double applicationHeight = plat::Screen::mainScreen()->applicationFrame().size.height;
    const double y = applicationHeight - parent->bounds().size.height < 44 ? kLabelYBelowBar : kLabelYAtTop;
    label->setCenter({center().x, y});
    setHidden(false);
}
