#include "MUPFoundation/UIView+Frame.h"

#include "plat/Application.h"
#include "plat/ScrollView.h"

namespace {

bool landscape() {
    const auto orientation = plat::Application::shared().statusBarOrientation();
    return orientation == plat::InterfaceOrientation::LandscapeRight ||
           orientation == plat::InterfaceOrientation::LandscapeLeft;
}

// Sums `part` over the view and its ancestors, less scroll offsets when asked.
template <class Part>
double sumUp(const plat::View& view, Part part, bool lessScrollOffsets, bool horizontal) {
    double sum = 0;
    for (const plat::View* v = &view; v; v = v->superviewPtr()) {
        sum += part(*v);
        if (lessScrollOffsets) {
            if (const auto* scroll = dynamic_cast<const plat::ScrollView*>(v)) {
                sum -= horizontal ? scroll->contentOffset().x : scroll->contentOffset().y;
            }
        }
    }
    return sum;
}

}  // namespace

std::shared_ptr<plat::ViewController> mup_viewController(const plat::View& view) {
    for (const plat::View* v = view.superviewPtr(); v; v = v->superviewPtr()) {
        if (auto* controller = v->owningViewController()) {
            return std::static_pointer_cast<plat::ViewController>(controller->shared_from_this());
        }
    }
    return nullptr;
}

double top(const plat::View& view) { return view.frame().origin.y; }
void setTop(plat::View& view, double y) {
    auto f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}
double left(const plat::View& view) { return view.frame().origin.x; }
void setLeft(plat::View& view, double x) {
    auto f = view.frame();
    f.origin.x = x;
    view.setFrame(f);
}
double bottom(const plat::View& view) { return view.frame().origin.y + view.frame().size.height; }
void setBottom(plat::View& view, double y) {
    auto f = view.frame();
    f.origin.y = y - f.size.height;
    view.setFrame(f);
}
double right(const plat::View& view) { return view.frame().origin.x + view.frame().size.width; }
void setRight(plat::View& view, double x) {
    auto f = view.frame();
    f.origin.x = x - f.size.width;
    view.setFrame(f);
}
double centerX(const plat::View& view) { return view.center().x; }
void setCenterX(plat::View& view, double x) { view.setCenter({x, view.center().y}); }
double centerY(const plat::View& view) { return view.center().y; }
void setCenterY(plat::View& view, double y) { view.setCenter({view.center().x, y}); }
double width(const plat::View& view) { return view.frame().size.width; }
void setWidth(plat::View& view, double w) {
    auto f = view.frame();
    f.size.width = w;
    view.setFrame(f);
}
double height(const plat::View& view) { return view.frame().size.height; }
void setHeight(plat::View& view, double h) {
    auto f = view.frame();
    f.size.height = h;
    view.setFrame(f);
}
plat::Point origin(const plat::View& view) { return view.frame().origin; }
void setOrigin(plat::View& view, plat::Point p) {
    auto f = view.frame();
    f.origin = p;
    view.setFrame(f);
}
plat::Size size(const plat::View& view) { return view.frame().size; }
void setSize(plat::View& view, plat::Size s) {
    auto f = view.frame();
    f.size = s;
    view.setFrame(f);
}

double screenX(const plat::View& view) {
    return sumUp(
        view, [](const plat::View& v) { return left(v); }, false, true);
}
double screenY(const plat::View& view) {
    return sumUp(
        view, [](const plat::View& v) { return top(v); }, false, false);
}
double screenViewX(const plat::View& view) {
    return sumUp(
        view, [](const plat::View& v) { return left(v); }, true, true);
}
double screenViewY(const plat::View& view) {
    return sumUp(
        view, [](const plat::View& v) { return top(v); }, true, false);
}
plat::Rect screenFrame(const plat::View& view) {
    return {screenViewX(view), screenViewY(view), width(view), height(view)};
}

double orientationWidth(const plat::View& view) { return landscape() ? height(view) : width(view); }
double orientationHeight(const plat::View& view) { return landscape() ? width(view) : height(view); }
