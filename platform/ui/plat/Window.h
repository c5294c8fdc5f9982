#pragma once
// A window: the root of a view tree, shown on the screen at a level, holding
// a root view controller, the first responder, and delivering touches to
// hit-tested views and their gesture recognisers. Windows start hidden;
// makeKeyAndVisible shows one and makes it the key window.

#include "plat/View.h"

#include <memory>
#include <vector>

namespace plat {

class GestureRecognizer;
class ViewController;

namespace WindowLevel {
inline constexpr double Normal = 0;
inline constexpr double StatusBar = 1000;
inline constexpr double Alert = 2000;
}  // namespace WindowLevel

class Window : public View {
public:
    /// A window covering the main screen.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> vc);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    void setHidden(bool hidden) override;
    double windowLevel() const { return level_; }
    void setWindowLevel(double level) { level_ = level; }

    /// The responder with the editing focus in this window, or null.
    Responder* firstResponder() const;
    /// Used by responders in becomeFirstResponder / resignFirstResponder.
    void setFirstResponder(Responder* responder);

    // Touch delivery (the test driver makes the touches).
    void sendTouches(const TouchSet& touches, const Event& event);
    /// Whether a touch sequence is under way.
    bool isTrackingTouches() const { return session_.active; }

    /// Coalesces layout requests into one pass on a later main-queue turn.
    void scheduleLayoutPass();

    Responder* nextResponder() const override;
    std::shared_ptr<Window> sharedWindow() { return std::static_pointer_cast<Window>(shared_from_this()); }

private:
    void beginSession(const TouchSet& touches, const Event& event);
    void checkRecognitions(const Event& event);
    void endSession();
    void rootAppearance(bool appearing);

    std::shared_ptr<ViewController> root_;
    double level_ = WindowLevel::Normal;
    std::weak_ptr<Object> firstResponderRef_;
    Responder* firstResponder_ = nullptr;
    bool layoutScheduled_ = false;

    struct Session {
        bool active = false;
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        std::vector<GestureRecognizer*> recognized;
        bool viewCancelled = false;
        TouchSet touches;
    } session_;
};

}  // namespace plat
