#include "plat/Keyboard.h"

#include "plat/NotificationNames.h"
#include "plat/Responder.h"
#include "plat/Screen.h"
#include "plat/UIRuntime.h"

namespace plat {

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

Rect Keyboard::shownFrame() const {
    const Rect s = Screen::mainScreen()->bounds();
    return {0, s.size.height - kHeight, s.size.width, kHeight};
}

Rect Keyboard::hiddenFrame() const {
    const Rect s = Screen::mainScreen()->bounds();
    return {0, s.size.height, s.size.width, kHeight};
}

Rect Keyboard::frame() const { return visible_ ? shownFrame() : hiddenFrame(); }

Responder* Keyboard::activeInput() const { return active_.expired() ? nullptr : activePtr_; }

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) {
    Dictionary info;
    info.set(kKeyboardFrameBeginUserInfoKey, Value(stringFromRect(begin)));
    info.set(kKeyboardFrameEndUserInfoKey, Value(stringFromRect(end)));
    info.set(kKeyboardAnimationDurationUserInfoKey, Value(kAnimationDuration));
    info.set(kKeyboardAnimationCurveUserInfoKey, Value(kAnimationCurve));
    ui::postNotification(name, nullptr, info);
}

void Keyboard::inputBecameActive(Responder& input) {
    active_ = input.weak_from_this();
    activePtr_ = &input;
    ++generation_;
    if (visible_) return;
    visible_ = true;
    const Rect from = hiddenFrame(), to = shownFrame();
    post(kKeyboardWillChangeFrameNotification, from, to);
    post(kKeyboardWillShowNotification, from, to);
    const int gen = generation_;
    ui::runOnMainAfter(kAnimationDuration, [this, gen, from, to] {
        if (gen != generation_ || !visible_) return;
        post(kKeyboardDidShowNotification, from, to);
        post(kKeyboardDidChangeFrameNotification, from, to);
    });
}

void Keyboard::inputResigned(Responder& input) {
    if (activePtr_ != &input) return;
    active_.reset();
    activePtr_ = nullptr;
    const int gen = ++generation_;
    // Another input taking over in the same turn keeps the keyboard up.
    ui::runOnMain([this, gen] {
        if (gen != generation_ || !visible_ || activeInput()) return;
        visible_ = false;
        const Rect from = shownFrame(), to = hiddenFrame();
        post(kKeyboardWillChangeFrameNotification, from, to);
        post(kKeyboardWillHideNotification, from, to);
        const int hideGen = ++generation_;
        ui::runOnMainAfter(kAnimationDuration, [this, hideGen, from, to] {
            if (hideGen != generation_) return;
            post(kKeyboardDidHideNotification, from, to);
            post(kKeyboardDidChangeFrameNotification, from, to);
        });
    });
}

Rect Keyboard::frameFromUserInfo(const Value& userInfo, bool end) {
    return rectFromString(userInfo[end ? kKeyboardFrameEndUserInfoKey : kKeyboardFrameBeginUserInfoKey].asString());
}

void Keyboard::reset() {
    visible_ = false;
    active_.reset();
    activePtr_ = nullptr;
    ++generation_;
}

}  // namespace plat
