#pragma once
// The responder chain: views, view controllers, windows and the application
// pass touches and editing focus along `nextResponder()`.

#include "plat/Object.h"

#include <memory>
#include <vector>

namespace plat {

class Event;
class Touch;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Responder : public Object {
public:
    /// The next responder, or null at the end of the chain.
    virtual Responder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    /// Makes this the first responder of its window; false when it cannot be (or has no window).
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }

    // Touch handling; by default each passes the touches up the chain.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

protected:
    Responder() = default;
};

}  // namespace plat
