#pragma once
// The on-screen keyboard, headless: it shows when a text input becomes first
// responder and hides when the last one resigns, posting the platform's
// keyboard notifications. Will-show and will-hide are posted at once;
// did-show and did-hide when the clock passes the animation duration.
// User info: begin and end frames as rectangle texts ("{{0, 352}, {320, 216}}",
// screen coordinates), the duration (0.25) and the curve (7).
//
// Main thread only.

#include "plat/Geometry.h"
#include "plat/Object.h"
#include "plat/Value.h"

#include <memory>

namespace plat {

class Responder;

inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";

class Keyboard {
public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    /// The keyboard's frame on screen when shown (and below the screen when hidden).
    Rect frame() const;
    Responder* activeInput() const;

    /// Text inputs call these from becomeFirstResponder / resignFirstResponder.
    void inputBecameActive(Responder& input);
    void inputResigned(Responder& input);
    /// The frame from a notification's user info (the end frame by default).
    static Rect frameFromUserInfo(const Value& userInfo, bool end = true);
    /// Forgets the state (for tests).
    void reset();

private:
    Keyboard() = default;
    void post(const char* name, const Rect& begin, const Rect& end);
    Rect shownFrame() const;
    Rect hiddenFrame() const;

    bool visible_ = false;
    std::weak_ptr<Object> active_;
    Responder* activePtr_ = nullptr;
    int generation_ = 0;
};

}  // namespace plat
