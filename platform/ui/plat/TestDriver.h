#pragma once
// Drives screens headless the way a user would: finds views by text, class,
// tag or accessibility identifier; reads texts, states and frames in window
// coordinates; taps, long-presses, types, swipes, scrolls tables, taps rows
// and alert buttons, goes back. Every action delivers real touches through
// the window (hit-testing, gesture recognisers, controls) and then settles:
// runs the main queue and, under the virtual clock, advances it until no
// transition or animation is pending.
//
// Main thread only. Use with the virtual clock for deterministic timing.

#include "plat/AlertController.h"
#include "plat/GestureRecognizer.h"
#include "plat/IndexPath.h"
#include "plat/TableView.h"
#include "plat/TextField.h"
#include "plat/View.h"
#include "plat/ViewController.h"
#include "plat/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class SearchBar;
class TextView;

class TestDriver {
public:
    enum class Direction { Up, Down, Left, Right };

    /// Drives `window`, or the key window when null (looked up on every use).
    explicit TestDriver(std::shared_ptr<Window> window = nullptr);

    /// The driven window (null when there is none).
    std::shared_ptr<Window> window() const;

    // Finding (visible views only, in drawing order, depth first) ---------------------
    std::vector<std::shared_ptr<View>> findAllByText(const std::string& text, bool exact = true) const;
    std::shared_ptr<View> findByText(const std::string& text, bool exact = true) const;
    std::shared_ptr<View> findByTag(long tag) const;
    std::shared_ptr<View> findByAccessibilityIdentifier(const std::string& id) const;
    std::shared_ptr<View> findByAccessibilityLabel(const std::string& label) const;
    template <class T>
    std::vector<std::shared_ptr<T>> findAll() const {
        std::vector<std::shared_ptr<T>> out;
        for (auto& v : visibleViews())
            if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
        return out;
    }
    template <class T>
    std::shared_ptr<T> find() const {
        auto all = findAll<T>();
        return all.empty() ? nullptr : all.front();
    }
    /// Every visible view of the window, depth first in drawing order.
    std::vector<std::shared_ptr<View>> visibleViews() const;

    // Reading -----------------------------------------------------------------------
    /// The text a view shows: a label's text, a button's title, a field's text
    /// (its placeholder when empty is not included), a cell's text label.
    static std::string textOf(const View& view);
    static Rect frameInWindow(const View& view);
    /// In a window, with no hidden or transparent ancestor, and on screen.
    static bool isVisible(const View& view);
    /// The screen on top: what is presented last, the top of a navigation
    /// stack, the selected tab.
    std::shared_ptr<ViewController> topViewController() const;
    std::shared_ptr<AlertController> presentedAlert() const;
    /// An indented description of the visible view tree (for failure messages).
    std::string dump() const;

    // Acting (each settles afterwards; false when the target could not be acted on) --------
    bool tap(const View& view, int tapCount = 1);
    bool tapAt(Point windowPoint, int tapCount = 1);
    bool tapText(const std::string& text);
    bool longPress(const View& view, double seconds = 0.6);
    bool typeText(TextField& field, const std::string& text);
    bool typeText(TextView& view, const std::string& text);
    bool clearText(TextField& field);
    bool pressReturn(TextField& field);
    /// The return key of a text view: types a line break (through the delegate),
    /// unless the key waits for text (enablesReturnKeyAutomatically) and there is none.
    bool pressReturn(TextView& view);
    /// The delete key of a text view (asks the delegate like typing does).
    bool pressDelete(TextView& view);
    /// Taps the bar's field (starting its search) and types.
    bool typeText(SearchBar& bar, const std::string& text);
    /// The keyboard's search key while the bar is editing.
    bool pressSearch(SearchBar& bar);
    /// Taps the bar's cancel button; false when it is not shown.
    bool tapCancel(SearchBar& bar);
    bool swipe(const View& view, Direction direction, double distance = 150);
    /// A drag from one window point to another in `steps` moves.
    bool drag(Point from, Point to, int steps = 10, double seconds = 0.3);
    bool pinch(const View& view, double scale);
    /// A finger held between calls: put down at a window point, moved in
    /// `steps` moves over `seconds`, lifted (only the lift settles).
    bool touchDown(Point windowPoint);
    bool touchMove(Point windowPoint, int steps = 1, double seconds = 0.05);
    bool touchUp();
    /// Presses at the first window point for `holdSeconds` (a long press), then moves the finger to each
    /// further point in turn (one move each, `stepSeconds` apart) and lifts it at the last. `atPoint`, when
    /// given, is called with the point's index once the finger rests there (after the hold for the first).
    bool pressAndMove(const std::vector<Point>& points, double holdSeconds = 0.6, double stepSeconds = 0.05,
                      const std::function<void(std::size_t)>& atPoint = {});
    bool scrollTableToRow(TableView& table, IndexPath ip,
                          TableViewScrollPosition position = TableViewScrollPosition::Middle);
    bool tapRow(TableView& table, IndexPath ip);
    bool tapAlertButton(const std::string& title);
    bool goBack();
    /// Runs the main queue and lets pending transitions and animations finish.
    void settle();

private:
    void deliver(Touch::Phase phase, const TouchSet& touches);
    void advanceClock(double seconds);

    std::weak_ptr<Window> window_;
    bool useKeyWindow_;
    std::shared_ptr<Touch> heldTouch_;
};

}  // namespace plat
