#include "plat/TipsCenter.h"

#include <algorithm>
#include <cmath>

#include "plat/ActivityIndicatorView.h"
#include "plat/Application.h"
#include "plat/DispatchQueue.h"
#include "plat/Font.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/View.h"
#include "plat/Window.h"

namespace plat {

namespace {
constexpr double kTipPadding = 12;
constexpr double kTipMaxWidth = 240;
constexpr double kIconSize = 32;

// A rounded dark panel with an optional icon or spinner above its text.
std::shared_ptr<View> makeTipView(TipKind kind, const std::string& text, const std::shared_ptr<Image>& icon,
                                  const Rect& hostBounds) {
    auto panel = std::make_shared<View>();
    panel->setBackgroundColor(Color(0, 0, 0, 0.75));
    panel->layer().setCornerRadius(8);
    panel->setUserInteractionEnabled(false);

    double width = 0, height = kTipPadding;
    std::shared_ptr<View> top;
    if (kind == TipKind::Loading) {
        auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
        spinner->startAnimating();
        top = spinner;
    } else if (kind == TipKind::Success && icon) {
        top = std::make_shared<ImageView>(icon);
    }
    if (top) {
        top->setFrame(Rect(0, 0, kIconSize, kIconSize));
        width = kIconSize;
        height += kIconSize;
    }
    std::shared_ptr<Label> label;
    if (!text.empty()) {
        label = std::make_shared<Label>();
        label->setText(text);
        label->setFont(Font::systemFontOfSize(15));
        label->setTextColor(Color::white());
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        const auto size = label->sizeThatFits(Size(kTipMaxWidth, 1000));
        label->setFrame(Rect(0, 0, std::min(size.width, kTipMaxWidth), size.height));
        width = std::max(width, label->frame().size.width);
        if (top) height += 8;
        height += size.height;
    }
    width += 2 * kTipPadding;
    height += kTipPadding;
    panel->setFrame(Rect(std::floor((hostBounds.size.width - width) / 2),
                         std::floor((hostBounds.size.height - height) / 2), width, height));
    double y = kTipPadding;
    if (top) {
        top->setFrame(Rect((width - kIconSize) / 2, y, kIconSize, kIconSize));
        panel->addSubview(top);
        y += kIconSize + 8;
    }
    if (label) {
        label->setFrame(Rect(kTipPadding, y, width - 2 * kTipPadding, label->frame().size.height));
        panel->addSubview(label);
    }
    return panel;
}
}  // namespace

TipsCenter& TipsCenter::shared() {
    static TipsCenter center;
    return center;
}

void TipsCenter::resetForTesting() {
    auto& center = shared();
    for (auto& [host, shown] : center.tips_)
        if (auto view = shown.tip.view.lock()) view->removeFromSuperview();
    center.tips_.clear();
    center.successIcon_.reset();
}

std::shared_ptr<View> TipsCenter::resolveHost(const std::shared_ptr<View>& host) const {
    if (host) return host;
    return Application::shared().keyWindow();
}

void TipsCenter::show(TipKind kind, const std::string& text, const std::shared_ptr<View>& requested) {
    auto host = resolveHost(requested);
    if (!host) return;
    dismiss(host);
    auto view = makeTipView(kind, text, successIcon_, host->bounds());
    host->addSubview(view);
    const auto serial = ++serial_;
    tips_[host.get()] = Shown{Tip{kind, text, host, view}, serial};
    if (kind == TipKind::Loading) return;
    std::weak_ptr<View> weakHost = host;
    DispatchQueue::main()->asyncAfter(kTipDuration, [this, weakHost, serial] {
        auto host = weakHost.lock();
        if (!host) return;
        auto it = tips_.find(host.get());
        if (it == tips_.end() || it->second.serial != serial) return;
        dismiss(host);
    });
}

void TipsCenter::showMessage(const std::string& text, const std::shared_ptr<View>& host) {
    show(TipKind::Message, text, host);
}
void TipsCenter::showSuccess(const std::string& text, const std::shared_ptr<View>& host) {
    show(TipKind::Success, text, host);
}
void TipsCenter::showFailure(const std::string& text, const std::shared_ptr<View>& host) {
    show(TipKind::Failure, text, host);
}
void TipsCenter::showLoading(const std::string& text, const std::shared_ptr<View>& host) {
    show(TipKind::Loading, text, host);
}

void TipsCenter::dismiss(const std::shared_ptr<View>& requested) {
    auto host = resolveHost(requested);
    if (!host) return;
    auto it = tips_.find(host.get());
    if (it == tips_.end()) return;
    if (auto view = it->second.tip.view.lock()) view->removeFromSuperview();
    tips_.erase(it);
}

std::optional<TipsCenter::Tip> TipsCenter::currentTip(const std::shared_ptr<View>& requested) const {
    auto host = resolveHost(requested);
    if (!host) return std::nullopt;
    auto it = tips_.find(host.get());
    if (it == tips_.end()) return std::nullopt;
    return it->second.tip;
}

}  // namespace plat
