#pragma once

#include <memory>

#include "plat/Geometry.h"
#include "plat/View.h"
#include "plat/ViewController.h"

// Frame arithmetic of views, in points of the view's frame. Main thread.

// The controller of the nearest ancestor (not the view itself) that is a
// controller's root view; null when none.
std::shared_ptr<plat::ViewController> mup_viewController(const plat::View& view);

double top(const plat::View& view);
void setTop(plat::View& view, double y);
double left(const plat::View& view);
void setLeft(plat::View& view, double x);
double bottom(const plat::View& view);
// Moves the view so that its bottom lands at `y`, keeping its size.
void setBottom(plat::View& view, double y);
double right(const plat::View& view);
void setRight(plat::View& view, double x);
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

// Sums of left (top) over the view and all its ancestors.
double screenX(const plat::View& view);
double screenY(const plat::View& view);
// The same, less the content offsets of the scroll views met on the way (the view itself included).
double screenViewX(const plat::View& view);
double screenViewY(const plat::View& view);
plat::Rect screenFrame(const plat::View& view);

// Width and height, swapped while the status bar is in a landscape orientation.
double orientationWidth(const plat::View& view);
double orientationHeight(const plat::View& view);
