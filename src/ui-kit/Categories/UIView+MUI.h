#pragma once
// Operations on the platform's views: the enclosing view controller, frame
// accessors by edge, searches by class, tap and long-press blocks and the
// endless spin. Main thread only, like the views they work on.

#include <functional>
#include <memory>

#include "plat/Geometry.h"
#include "plat/View.h"
#include "plat/ViewController.h"

// viewcontroller -------------------------------------------------------------------
/// Starting at the superview (not the view itself), the first next responder
/// that is a view controller; null when the chain ends.
plat::ViewController* viewController(const plat::View& view);

// frameutil (points, in the superview's coordinates) ---------------------------------
double top(const plat::View& view);
void setTop(plat::View& view, double top);
double left(const plat::View& view);
void setLeft(plat::View& view, double left);
double bottom(const plat::View& view);
void setBottom(plat::View& view, double bottom);
double right(const plat::View& view);
void setRight(plat::View& view, double right);
double centerX(const plat::View& view);
void setCenterX(plat::View& view, double x);
double centerY(const plat::View& view);
void setCenterY(plat::View& view, double y);
double width(const plat::View& view);
void setWidth(plat::View& view, double width);
double height(const plat::View& view);
void setHeight(plat::View& view, double height);
plat::Point origin(const plat::View& view);
void setOrigin(plat::View& view, plat::Point origin);
plat::Size size(const plat::View& view);
void setSize(plat::View& view, plat::Size size);
/// The sum of the frame x (y) of the view and of every ancestor; 0 for no view.
double screenX(const plat::View* view);
double screenY(const plat::View* view);
/// The same sums less the content offsets of the view and its scroll-view ancestors.
double screenViewX(const plat::View* view);
double screenViewY(const plat::View* view);
plat::Rect screenFrame(const plat::View& view);
/// Width and height, swapped while the status bar orientation is a landscape one.
double orientationWidth(const plat::View& view);
double orientationHeight(const plat::View& view);

// view -------------------------------------------------------------------------------
/// The view itself when it is a T, else the first T of a depth-first search of its subviews.
template <class T>
std::shared_ptr<T> mui_descendantOrSelfWithClass(const std::shared_ptr<plat::View>& view) {
    if (!view) return nullptr;
    if (auto self = std::dynamic_pointer_cast<T>(view)) return self;
    for (const auto& sub : view->subviews())
        if (auto found = mui_descendantOrSelfWithClass<T>(sub)) return found;
    return nullptr;
}
/// The view itself when it is a T, else the nearest T among its ancestors.
template <class T>
std::shared_ptr<T> mui_ancestorOrSelfWithClass(const std::shared_ptr<plat::View>& view) {
    for (auto v = view; v; v = v->superview())
        if (auto found = std::dynamic_pointer_cast<T>(v)) return found;
    return nullptr;
}
void mui_removeAllSubviews(plat::View& view);

// action -----------------------------------------------------------------------------
/// One tap recogniser per view (made on the first call); the block of the last call runs on each tap.
void mui_setTapActionWithBlock(plat::View& view, std::function<void()> block);
/// The same with a long press; the block runs when the press begins.
void mui_setLongPressActionWithBlock(plat::View& view, std::function<void()> block);

// rotate -----------------------------------------------------------------------------
inline constexpr const char* kMUIRotateAnimationKey = "RotateAnimation";
/// Adds the endless spin (one turn a second) unless the layer has one.
void mui_startRotate(plat::View& view);
void mui_stopRotate(plat::View& view);
