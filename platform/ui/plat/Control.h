#pragma once
// A view that turns touches into control events and sends them to its
// actions (target-action): touch down, drag, touch up inside or outside,
// value changed, editing events. States: normal, highlighted, disabled,
// selected.

#include "plat/Event.h"
#include "plat/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat {

/// Control state bits (values as the platform numbers them).
namespace ControlState {
inline constexpr unsigned Normal = 0;
inline constexpr unsigned Highlighted = 1;
inline constexpr unsigned Disabled = 2;
inline constexpr unsigned Selected = 4;
}  // namespace ControlState

/// Control event bits (values as the platform numbers them).
namespace ControlEvents {
inline constexpr unsigned TouchDown = 1 << 0;
inline constexpr unsigned TouchDownRepeat = 1 << 1;
inline constexpr unsigned TouchDragInside = 1 << 2;
inline constexpr unsigned TouchDragOutside = 1 << 3;
inline constexpr unsigned TouchDragEnter = 1 << 4;
inline constexpr unsigned TouchDragExit = 1 << 5;
inline constexpr unsigned TouchUpInside = 1 << 6;
inline constexpr unsigned TouchUpOutside = 1 << 7;
inline constexpr unsigned TouchCancel = 1 << 8;
inline constexpr unsigned ValueChanged = 1 << 12;
inline constexpr unsigned PrimaryActionTriggered = 1 << 13;
inline constexpr unsigned EditingDidBegin = 1 << 16;
inline constexpr unsigned EditingChanged = 1 << 17;
inline constexpr unsigned EditingDidEnd = 1 << 18;
inline constexpr unsigned EditingDidEndOnExit = 1 << 19;
inline constexpr unsigned AllTouchEvents = 0x00000FFF;
inline constexpr unsigned AllEditingEvents = 0x000F0000;
inline constexpr unsigned AllEvents = 0xFFFFFFFF;
}  // namespace ControlEvents

enum class ContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    Control();
    explicit Control(const Rect& frame);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);
    /// The state bits: highlighted, disabled, selected.
    unsigned state() const;
    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) {
        hAlign_ = a;
        setNeedsLayout();
    }
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) {
        vAlign_ = a;
        setNeedsLayout();
    }

    /// Sends `events` to `action` for as long as `target` lives; answers a token.
    int addTarget(const std::shared_ptr<Object>& target, Action action, unsigned events);
    /// An action without a target (lives as long as the control).
    int addAction(Action action, unsigned events);
    /// Removes the actions of `target` (null: every action) for those events.
    void removeTarget(const Object* target, unsigned events);
    void removeAction(int token);
    unsigned allControlEvents() const;
    /// Whether any live action listens for one of these events.
    bool hasActionsForControlEvents(unsigned events) const;
    virtual void sendActionsForControlEvents(unsigned events);

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // Touch tracking; subclasses refine these (sliders, switches).
    virtual bool beginTrackingWithTouch(Touch& touch, const Event& event) { return true; }
    virtual bool continueTrackingWithTouch(Touch& touch, const Event& event) { return true; }
    virtual void endTrackingWithTouch(Touch* touch, const Event& event) {}
    virtual void cancelTrackingWithEvent(const Event* event) {}

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    /// Taps of ancestors' tap recognisers do not take a tap from an enabled control.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

protected:
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    struct Entry {
        int token;
        std::weak_ptr<Object> target;
        const Object* targetPtr;
        Action action;
        unsigned events;
    };
    std::vector<Entry> actions_;
    int nextToken_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace plat
