#pragma once
// Operations on the platform's views: the enclosing view controller, frame
// accessors by edge, searches by class, tap and long-press blocks and the
// endless spin. The frame accessors (`top`, `setTop`, ... `screenFrame`,
// `orientationWidth`) are the foundation's (MUPFoundation/UIView+Frame.h);
// the kit's search and gesture operations are the foundation's under the
// kit's names. Main thread only, like the views they work on.

#include <functional>
#include <memory>

#include "MUPFoundation/UIView+Frame.h"
#include "MUPFoundation/UIView+view.h"
#include "plat/Geometry.h"
#include "plat/View.h"
#include "plat/ViewController.h"

// viewcontroller -------------------------------------------------------------------
/// Starting at the superview (not the view itself), the first next responder
/// that is a view controller; null when the chain ends.
plat::ViewController* viewController(const plat::View& view);

// view -------------------------------------------------------------------------------
/// The view itself when it is a T, else the first T of a depth-first search of its subviews.
template <class T>
std::shared_ptr<T> mui_descendantOrSelfWithClass(const std::shared_ptr<plat::View>& view) {
    return mup_descendantOrSelfWithClass<T>(view);
}
/// The view itself when it is a T, else the nearest T among its ancestors.
template <class T>
std::shared_ptr<T> mui_ancestorOrSelfWithClass(const std::shared_ptr<plat::View>& view) {
    return mup_ancestorOrSelfWithClass<T>(view);
}
/// Removes the last subview until none is left.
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
