#include "plat/TestDriver.h"

#include "plat/Application.h"
#include "plat/Button.h"
#include "plat/Clock.h"
#include "plat/DispatchQueue.h"
#include "plat/Label.h"
#include "plat/NavigationController.h"
#include "plat/RunLoop.h"
#include "plat/SearchBar.h"
#include "plat/StringUtils.h"
#include "plat/TabBarController.h"
#include "plat/TextView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

namespace plat {

namespace {

constexpr int kMaxTurns = 100000;
constexpr double kSettleStep = 0.05;
constexpr double kSettleLimit = 30;  // clock seconds; guards against endless animations

void runPendingWork() {
    auto& loop = RunLoop::main();
    for (int i = 0; i < kMaxTurns && loop.hasReadyWork(); ++i) loop.runOnce(0);
}

void letDelayedWorkArrive() {
    DispatchQueue::afterLoop().waitUntilIdle(10);
    runPendingWork();
}

std::optional<double> earliest(std::optional<double> a, std::optional<double> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

void collect(const std::shared_ptr<View>& v, std::vector<std::shared_ptr<View>>& out) {
    if (v->isHidden() || v->alpha() <= 0.01) return;
    out.push_back(v);
    for (auto& s : v->subviews()) collect(s, out);
}

}  // namespace

TestDriver::TestDriver(std::shared_ptr<Window> window) : window_(window), useKeyWindow_(!window) {}

std::shared_ptr<Window> TestDriver::window() const {
    if (!useKeyWindow_) return window_.lock();
    if (auto key = Application::shared().keyWindow()) return key;
    auto all = Application::shared().windows();
    return all.empty() ? nullptr : all.back();
}

// ---- Finding --------------------------------------------------------------------------

std::vector<std::shared_ptr<View>> TestDriver::visibleViews() const {
    std::vector<std::shared_ptr<View>> out;
    auto w = window();
    if (!w) return out;
    w->layoutIfNeeded();
    collect(w, out);
    // Keep only what lies on screen.
    const Rect screen = w->bounds();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](auto& v) {
                                 const Rect f = frameInWindow(*v);
                                 return f.size.width > 0 && f.size.height > 0 && !f.intersects(screen);
                             }),
              out.end());
    return out;
}

std::string TestDriver::textOf(const View& view) {
    if (auto* l = dynamic_cast<const Label*>(&view)) return l->text();
    if (auto* b = dynamic_cast<const Button*>(&view)) return b->currentTitle();
    if (auto* f = dynamic_cast<const TextField*>(&view)) return f->text();
    if (auto* t = dynamic_cast<const TextView*>(&view)) return t->text();
    if (auto* c = dynamic_cast<const TableViewCell*>(&view)) return c->textLabel().text();
    return {};
}

std::vector<std::shared_ptr<View>> TestDriver::findAllByText(const std::string& text, bool exact) const {
    std::vector<std::shared_ptr<View>> out;
    for (auto& v : visibleViews()) {
        // A cell's text belongs to its label; list the label, not the cell too.
        if (dynamic_cast<TableViewCell*>(v.get())) continue;
        // A view that draws its own blocks of text (a page) is found by any of them.
        bool inBlock = false;
        for (const auto& block : v->visibleTextBlocks())
            inBlock = inBlock || (exact ? block.text == text : containsString(block.text, text));
        if (inBlock) {
            out.push_back(v);
            continue;
        }
        const std::string t = textOf(*v);
        if (t.empty()) continue;
        if (exact ? t == text : containsString(t, text)) {
            // A button's title label is found as the button.
            if (auto* parent = v->superviewPtr();
                parent && dynamic_cast<Button*>(parent) && dynamic_cast<Label*>(v.get()))
                continue;
            out.push_back(v);
        }
    }
    return out;
}

std::shared_ptr<View> TestDriver::findByText(const std::string& text, bool exact) const {
    auto all = findAllByText(text, exact);
    return all.empty() ? nullptr : all.front();
}

std::shared_ptr<View> TestDriver::findByTag(long tag) const {
    for (auto& v : visibleViews())
        if (v->tag() == tag) return v;
    return nullptr;
}

std::shared_ptr<View> TestDriver::findByAccessibilityIdentifier(const std::string& id) const {
    for (auto& v : visibleViews())
        if (v->accessibilityIdentifier() == id) return v;
    return nullptr;
}

std::shared_ptr<View> TestDriver::findByAccessibilityLabel(const std::string& label) const {
    for (auto& v : visibleViews())
        if (v->accessibilityLabel() == label) return v;
    return nullptr;
}

Rect TestDriver::frameInWindow(const View& view) { return view.convertRectToView(view.bounds(), nullptr); }

bool TestDriver::isVisible(const View& view) {
    Window* w = view.window();
    if (!w || w->isHidden()) return false;
    for (const View* v = &view; v; v = v->superviewPtr())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    const Rect f = frameInWindow(view);
    return f.intersects(w->bounds()) || f.size.width == 0 || f.size.height == 0;
}

std::shared_ptr<ViewController> TestDriver::topViewController() const {
    auto w = window();
    if (!w) return nullptr;
    auto vc = w->rootViewController();
    while (vc) {
        if (auto p = vc->presentedViewController()) {
            vc = p;
        } else if (auto* nav = dynamic_cast<NavigationController*>(vc.get()); nav && nav->topViewController()) {
            vc = nav->topViewController();
        } else if (auto* tab = dynamic_cast<TabBarController*>(vc.get()); tab && tab->selectedViewController()) {
            vc = tab->selectedViewController();
        } else {
            break;
        }
    }
    return vc;
}

std::shared_ptr<AlertController> TestDriver::presentedAlert() const {
    auto w = window();
    if (!w) return nullptr;
    std::shared_ptr<AlertController> found;
    std::function<void(const std::shared_ptr<ViewController>&)> walk = [&](const std::shared_ptr<ViewController>& vc) {
        if (!vc) return;
        if (auto a = std::dynamic_pointer_cast<AlertController>(vc); a && !a->isBeingDismissed()) found = a;
        for (auto& c : vc->childViewControllers()) walk(c);
        walk(vc->presentedViewController());
    };
    walk(w->rootViewController());
    return found;
}

std::string TestDriver::dump() const {
    std::ostringstream out;
    auto w = window();
    if (!w) return "(no window)";
    std::function<void(const View&, int)> walk = [&](const View& v, int depth) {
        if (v.isHidden()) return;
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << v.className() << " "
            << stringFromRect(frameInWindow(v));
        const std::string t = textOf(v);
        if (!t.empty()) out << " '" << t << "'";
        if (v.tag()) out << " tag=" << v.tag();
        if (!v.accessibilityIdentifier().empty()) out << " id=" << v.accessibilityIdentifier();
        out << "\n";
        for (const auto& block : v.visibleTextBlocks())
            out << std::string(static_cast<size_t>(depth + 1) * 2, ' ') << "| '" << block.text << "'\n";
        for (auto& s : v.subviews()) walk(*s, depth + 1);
    };
    walk(*w, 0);
    return out.str();
}

// ---- Clock and settling --------------------------------------------------------------

void TestDriver::advanceClock(double seconds) {
    if (!Clock::isVirtual()) {
        runPendingWork();
        return;
    }
    const double target = Clock::monotonic() + std::max(seconds, 0.0);
    letDelayedWorkArrive();
    for (int i = 0; i < kMaxTurns; ++i) {
        const auto next = earliest(RunLoop::main().nextTimerDeadline(), DispatchQueue::afterLoop().nextTimerDeadline());
        if (!next || *next > target + 1e-9) break;
        const double step = *next - Clock::monotonic();
        if (step > 0) Clock::advance(step);
        letDelayedWorkArrive();
    }
    const double rest = target - Clock::monotonic();
    if (rest > 0) Clock::advance(rest);
    letDelayedWorkArrive();
}

void TestDriver::settle() {
    runPendingWork();
    if (!Clock::isVirtual()) return;
    double waited = 0;
    while ((ViewController::pendingTransitionCount() > 0 || View::pendingAnimationCount() > 0) &&
           waited < kSettleLimit) {
        advanceClock(kSettleStep);
        waited += kSettleStep;
    }
    runPendingWork();
    if (auto w = window()) w->layoutIfNeeded();
}

// ---- Touches ----------------------------------------------------------------------------

void TestDriver::deliver(Touch::Phase phase, const TouchSet& touches) {
    auto w = window();
    if (!w) return;
    for (auto& t : touches) {
        t->setPhase(phase);
        t->setTimestamp(Clock::monotonic());
    }
    Event event(Clock::monotonic(), touches);
    w->sendTouches(touches, event);
    runPendingWork();
}

bool TestDriver::tapAt(Point p, int tapCount) {
    auto w = window();
    if (!w) return false;
    w->layoutIfNeeded();
    for (int i = 1; i <= std::max(1, tapCount); ++i) {
        auto touch = std::make_shared<Touch>();
        touch->setLocation(p);
        touch->setTapCount(i);
        deliver(Touch::Phase::Began, {touch});
        advanceClock(0.05);
        deliver(Touch::Phase::Ended, {touch});
        if (i < tapCount) advanceClock(0.05);
    }
    settle();
    return true;
}

bool TestDriver::tap(const View& view, int tapCount) {
    auto w = window();
    if (!w || view.window() != w.get() || !isVisible(view)) return false;
    w->layoutIfNeeded();
    // The centre of the visible part of the view.
    const Rect f = frameInWindow(view).intersection(w->bounds());
    if (f.isNull()) return false;
    const Point p = f.center();
    auto hit = w->hitTest(p, nullptr);
    if (!hit || !(hit->isDescendantOfView(&view) || view.isDescendantOfView(hit.get()))) return false;
    return tapAt(p, tapCount);
}

bool TestDriver::tapText(const std::string& text) {
    auto v = findByText(text);
    if (!v) return false;
    // Text in a view's own blocks is tapped where the block is drawn.
    for (const auto& block : v->visibleTextBlocks()) {
        if (block.text != text) continue;
        auto w = window();
        const Rect frame = v->convertRectToView(block.frame, nullptr).intersection(w ? w->bounds() : Rect());
        return !frame.isEmpty() && tapAt(frame.center());
    }
    return tap(*v);
}

bool TestDriver::longPress(const View& view, double seconds) {
    auto w = window();
    if (!w || !isVisible(view)) return false;
    const Point p = frameInWindow(view).intersection(w->bounds()).center();
    auto touch = std::make_shared<Touch>();
    touch->setLocation(p);
    deliver(Touch::Phase::Began, {touch});
    advanceClock(seconds);
    deliver(Touch::Phase::Ended, {touch});
    settle();
    return true;
}

bool TestDriver::drag(Point from, Point to, int steps, double seconds) {
    auto w = window();
    if (!w) return false;
    w->layoutIfNeeded();
    steps = std::max(1, steps);
    auto touch = std::make_shared<Touch>();
    touch->setLocation(from);
    deliver(Touch::Phase::Began, {touch});
    for (int i = 1; i <= steps; ++i) {
        advanceClock(seconds / steps);
        const double f = static_cast<double>(i) / steps;
        touch->moveTo(Point(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f));
        deliver(Touch::Phase::Moved, {touch});
    }
    deliver(Touch::Phase::Ended, {touch});
    settle();
    return true;
}

bool TestDriver::touchDown(Point p) {
    auto w = window();
    if (!w || heldTouch_) return false;
    w->layoutIfNeeded();
    heldTouch_ = std::make_shared<Touch>();
    heldTouch_->setLocation(p);
    deliver(Touch::Phase::Began, {heldTouch_});
    return true;
}

bool TestDriver::touchMove(Point to, int steps, double seconds) {
    if (!heldTouch_) return false;
    steps = std::max(1, steps);
    const Point from = heldTouch_->locationInWindow();
    for (int i = 1; i <= steps; ++i) {
        advanceClock(seconds / steps);
        const double f = static_cast<double>(i) / steps;
        heldTouch_->moveTo(Point(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f));
        deliver(Touch::Phase::Moved, {heldTouch_});
    }
    return true;
}

bool TestDriver::touchUp() {
    if (!heldTouch_) return false;
    auto touch = std::move(heldTouch_);
    deliver(Touch::Phase::Ended, {touch});
    settle();
    return true;
}

bool TestDriver::pressAndMove(const std::vector<Point>& points, double holdSeconds, double stepSeconds,
                              const std::function<void(std::size_t)>& atPoint) {
    auto w = window();
    if (!w || points.empty()) return false;
    w->layoutIfNeeded();
    auto touch = std::make_shared<Touch>();
    touch->setLocation(points.front());
    deliver(Touch::Phase::Began, {touch});
    advanceClock(holdSeconds);
    if (atPoint) atPoint(0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        touch->moveTo(points[i]);
        deliver(Touch::Phase::Moved, {touch});
        advanceClock(stepSeconds);
        if (atPoint) atPoint(i);
    }
    deliver(Touch::Phase::Ended, {touch});
    settle();
    return true;
}

bool TestDriver::swipe(const View& view, Direction direction, double distance) {
    auto w = window();
    if (!w || !isVisible(view)) return false;
    const Rect f = frameInWindow(view).intersection(w->bounds());
    const Point c = f.center();
    Point to = c;
    switch (direction) {
        case Direction::Up: to.y -= distance; break;
        case Direction::Down: to.y += distance; break;
        case Direction::Left: to.x -= distance; break;
        case Direction::Right: to.x += distance; break;
    }
    return drag(c, to, 6, 0.15);
}

bool TestDriver::pinch(const View& view, double scale) {
    auto w = window();
    if (!w || !isVisible(view)) return false;
    const Point c = frameInWindow(view).intersection(w->bounds()).center();
    auto a = std::make_shared<Touch>(), b = std::make_shared<Touch>();
    const double r0 = 40;
    a->setLocation(Point(c.x - r0, c.y));
    b->setLocation(Point(c.x + r0, c.y));
    deliver(Touch::Phase::Began, {a, b});
    for (int i = 1; i <= 6; ++i) {
        advanceClock(0.03);
        const double r = r0 * (1 + (scale - 1) * i / 6.0);
        a->moveTo(Point(c.x - r, c.y));
        b->moveTo(Point(c.x + r, c.y));
        deliver(Touch::Phase::Moved, {a, b});
    }
    deliver(Touch::Phase::Ended, {a, b});
    settle();
    return true;
}

// ---- Text ---------------------------------------------------------------------------------

bool TestDriver::typeText(TextField& field, const std::string& text) {
    if (!field.isEditing()) {
        if (!tap(field) && !field.becomeFirstResponder()) return false;
        if (!field.isEditing()) return false;
    }
    size_t offset = 0;
    while (offset < text.size()) {
        const size_t start = offset;
        decodeUtf8(text, offset);
        field.insertText(text.substr(start, offset - start));
        runPendingWork();
    }
    settle();
    return true;
}

bool TestDriver::typeText(TextView& view, const std::string& text) {
    if (!view.isEditing()) {
        if (!tap(view) && !view.becomeFirstResponder()) return false;
        if (!view.isEditing()) return false;
    }
    size_t offset = 0;
    while (offset < text.size()) {
        const size_t start = offset;
        decodeUtf8(text, offset);
        view.insertText(text.substr(start, offset - start));
        runPendingWork();
    }
    settle();
    return true;
}

bool TestDriver::pressReturn(TextView& view) {
    if (!view.isEditing()) return false;
    if (view.enablesReturnKeyAutomatically() && view.text().empty()) return false;
    view.insertText("\n");
    settle();
    return true;
}

bool TestDriver::pressDelete(TextView& view) {
    if (!view.isEditing()) return false;
    if (view.selectedRange().location == 0 && view.selectedRange().length == 0)
        view.replaceCharactersInRange(view.selectedRange(), "");  // the platform still asks about an empty delete
    else
        view.deleteBackward();
    settle();
    return true;
}

bool TestDriver::clearText(TextField& field) {
    if (!field.isEditing() && !tap(field)) return false;
    while (!field.text().empty())
        if (!field.deleteBackward()) return false;
    settle();
    return true;
}

bool TestDriver::pressReturn(TextField& field) {
    if (!field.isEditing()) return false;
    field.returnKey();
    settle();
    return true;
}

bool TestDriver::typeText(SearchBar& bar, const std::string& text) { return typeText(bar.searchField(), text); }

bool TestDriver::pressSearch(SearchBar& bar) { return pressReturn(bar.searchField()); }

bool TestDriver::tapCancel(SearchBar& bar) {
    if (!bar.showsCancelButton() || !isVisible(bar.cancelButton())) return false;
    return tap(bar.cancelButton());
}

// ---- Tables, alerts, navigation --------------------------------------------------------------

bool TestDriver::scrollTableToRow(TableView& table, IndexPath ip, TableViewScrollPosition position) {
    if (ip.section >= table.numberOfSections() || ip.row >= table.numberOfRowsInSection(ip.section)) return false;
    table.scrollToRowAtIndexPath(ip, position, false);
    table.layoutIfNeeded();
    settle();
    return table.cellForRowAtIndexPath(ip) != nullptr;
}

bool TestDriver::tapRow(TableView& table, IndexPath ip) {
    if (!scrollTableToRow(table, ip, TableViewScrollPosition::None)) return false;
    auto cell = table.cellForRowAtIndexPath(ip);
    return cell && tap(*cell);
}

bool TestDriver::tapAlertButton(const std::string& title) {
    auto alert = presentedAlert();
    if (!alert) return false;
    for (auto& action : alert->actions()) {
        if (action->title() != title) continue;
        auto button = alert->buttonForAction(action.get());
        return button && tap(*button);
    }
    return false;
}

bool TestDriver::goBack() {
    auto top = topViewController();
    if (!top) return false;
    NavigationController* nav = top->navigationController();
    if (!nav || nav->viewControllers().size() < 2) return false;
    if (auto back = nav->navigationBar().backButton(); back && isVisible(*back) && tap(*back)) return true;
    nav->popViewControllerAnimated(true);
    settle();
    return true;
}

}  // namespace plat
