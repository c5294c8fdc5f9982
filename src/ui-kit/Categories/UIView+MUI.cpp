#include "ui-kit/Categories/UIView+MUI.h"

#include <limits>

#include "plat/Animation.h"
#include "plat/Application.h"
#include "plat/GestureRecognizer.h"
#include "plat/ScrollView.h"

namespace {
// Private association keys of the gesture blocks.
constexpr const char* kTapRecognizerKey = "mui.action.tapRecognizer";
constexpr const char* kTapBlockKey = "mui.action.tapBlock";
constexpr const char* kLongPressRecognizerKey = "mui.action.longPressRecognizer";
constexpr const char* kLongPressBlockKey = "mui.action.longPressBlock";

using Block = std::function<void()>;

template <class Recognizer>
void setActionBlock(plat::View& view, std::function<void()> block, const char* recognizerKey, const char* blockKey,
                    plat::GestureRecognizer::State fireState) {
    if (!view.attachment<Recognizer>(recognizerKey)) {
        std::weak_ptr<plat::Object> weakView = view.weak_from_this();
        auto recognizer = std::make_shared<Recognizer>([weakView, blockKey, fireState](plat::GestureRecognizer& g) {
            auto owner = weakView.lock();
            if (!owner || g.state() != fireState) return;
            if (auto stored = owner->attachment<Block>(blockKey); stored && *stored) (*stored)();
        });
        view.addGestureRecognizer(recognizer);
        view.setAttachment(recognizerKey, std::static_pointer_cast<plat::Object>(recognizer));
    }
    view.setAttachment(blockKey, std::make_shared<Block>(std::move(block)));
}
}  // namespace

plat::ViewController* viewController(const plat::View& view) {
    for (plat::Responder* next = view.superviewPtr(); next; next = next->nextResponder())
        if (auto* controller = dynamic_cast<plat::ViewController*>(next)) return controller;
    return nullptr;
}

double top(const plat::View& view) { return view.frame().origin.y; }
void setTop(plat::View& view, double top) {
    auto f = view.frame();
    f.origin.y = top;
    view.setFrame(f);
}
double left(const plat::View& view) { return view.frame().origin.x; }
void setLeft(plat::View& view, double left) {
    auto f = view.frame();
    f.origin.x = left;
    view.setFrame(f);
}
double bottom(const plat::View& view) { return view.frame().origin.y + view.frame().size.height; }
void setBottom(plat::View& view, double bottom) {
    auto f = view.frame();
    f.origin.y = bottom - f.size.height;
    view.setFrame(f);
}
double right(const plat::View& view) { return view.frame().origin.x + view.frame().size.width; }
void setRight(plat::View& view, double right) {
    auto f = view.frame();
    f.origin.x = right - f.size.width;
    view.setFrame(f);
}
double centerX(const plat::View& view) { return view.center().x; }
void setCenterX(plat::View& view, double x) { view.setCenter({x, view.center().y}); }
double centerY(const plat::View& view) { return view.center().y; }
void setCenterY(plat::View& view, double y) { view.setCenter({view.center().x, y}); }
double width(const plat::View& view) { return view.frame().size.width; }
void setWidth(plat::View& view, double width) {
    auto f = view.frame();
    f.size.width = width;
    view.setFrame(f);
}
double height(const plat::View& view) { return view.frame().size.height; }
void setHeight(plat::View& view, double height) {
    auto f = view.frame();
    f.size.height = height;
    view.setFrame(f);
}
plat::Point origin(const plat::View& view) { return view.frame().origin; }
void setOrigin(plat::View& view, plat::Point origin) {
    auto f = view.frame();
    f.origin = origin;
    view.setFrame(f);
}
plat::Size size(const plat::View& view) { return view.frame().size; }
void setSize(plat::View& view, plat::Size size) {
    auto f = view.frame();
    f.size = size;
    view.setFrame(f);
}

double screenX(const plat::View* view) {
    double x = 0;
    for (const plat::View* v = view; v; v = v->superviewPtr()) x += v->frame().origin.x;
    return x;
}
double screenY(const plat::View* view) {
    double y = 0;
    for (const plat::View* v = view; v; v = v->superviewPtr()) y += v->frame().origin.y;
    return y;
}
double screenViewX(const plat::View* view) {
    double x = 0;
    for (const plat::View* v = view; v; v = v->superviewPtr()) {
        x += v->frame().origin.x;
        if (auto* scroll = dynamic_cast<const plat::ScrollView*>(v)) x -= scroll->contentOffset().x;
    }
    return x;
}
double screenViewY(const plat::View* view) {
    double y = 0;
    for (const plat::View* v = view; v; v = v->superviewPtr()) {
        y += v->frame().origin.y;
        if (auto* scroll = dynamic_cast<const plat::ScrollView*>(v)) y -= scroll->contentOffset().y;
    }
    return y;
}
plat::Rect screenFrame(const plat::View& view) {
    return {screenViewX(&view), screenViewY(&view), width(view), height(view)};
}

namespace {
bool isLandscape() {
    const auto o = plat::Application::shared().statusBarOrientation();
    return o == plat::InterfaceOrientation::LandscapeRight || o == plat::InterfaceOrientation::LandscapeLeft;
}
}  // namespace

double orientationWidth(const plat::View& view) { return isLandscape() ? height(view) : width(view); }
double orientationHeight(const plat::View& view) { return isLandscape() ? width(view) : height(view); }

void mui_removeAllSubviews(plat::View& view) {
    while (!view.subviews().empty()) view.subviews().back()->removeFromSuperview();
}

void mui_setTapActionWithBlock(plat::View& view, std::function<void()> block) {
    setActionBlock<plat::TapGestureRecognizer>(view, std::move(block), kTapRecognizerKey, kTapBlockKey,
                                               plat::GestureRecognizer::State::Ended);
}

void mui_setLongPressActionWithBlock(plat::View& view, std::function<void()> block) {
    setActionBlock<plat::LongPressGestureRecognizer>(view, std::move(block), kLongPressRecognizerKey,
                                                     kLongPressBlockKey, plat::GestureRecognizer::State::Began);
}

void mui_startRotate(plat::View& view) {
    if (view.layer().animationForKey(kMUIRotateAnimationKey)) return;
    auto rotation = plat::BasicAnimation::animationWithKeyPath("transform.rotation");
    rotation->setFromValue(plat::Value(0.0));
    rotation->setToValue(plat::Value(6.283185307179586));
    rotation->setDuration(1);
    rotation->setAutoreverses(false);
    rotation->setRepeatCount(std::numeric_limits<float>::max());
    rotation->setRemovedOnCompletion(true);
    rotation->setFillMode(plat::Animation::FillMode::Forwards);
    view.layer().addAnimation(rotation, kMUIRotateAnimationKey);
}

void mui_stopRotate(plat::View& view) { view.layer().removeAnimationForKey(kMUIRotateAnimationKey); }
