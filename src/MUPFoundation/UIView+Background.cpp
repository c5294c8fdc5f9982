#include "MUPFoundation/UIView+Background.h"

bool hasBackgroundImageView(const plat::View& view) {
    for (const auto& subview : view.subviews()) {
        if (std::dynamic_pointer_cast<QJBackgroundImageView>(subview)) return true;
    }
    return false;
}

std::shared_ptr<QJBackgroundImageView> backgroundImageView(plat::View& view) {
    for (const auto& subview : view.subviews()) {
        if (auto background = std::dynamic_pointer_cast<QJBackgroundImageView>(subview)) return background;
    }
    auto background = std::make_shared<QJBackgroundImageView>(view.bounds());
    background->setAutoresizesSubviews(true);
    background->setAutoresizingMask(plat::Autoresizing::FlexibleWidth | plat::Autoresizing::FlexibleHeight);
    background->setContentMode(plat::ContentMode::ScaleAspectFill);
    view.addSubview(background);
    view.sendSubviewToBack(background.get());
    return background;
}

std::shared_ptr<plat::Image> backgroundImage(plat::View& view) { return backgroundImageView(view)->image(); }

void setBackgroundImage(plat::View& view, std::shared_ptr<plat::Image> image) {
    auto background = backgroundImageView(view);
    if (image) {
        const auto frame = view.frame();
        background->setFrame({0, 0, frame.size.width, frame.size.height});
        background->setImage(std::move(image));
        background->setNeedsDisplay();
    } else {
        background->setImage(nullptr);
        background->removeFromSuperview();
    }
}
