#pragma once
// The process's feedback helper over the HUD widget: the one loading
// indicator (in the key window of the helper's first use), the queue of
// toasts shown one at a time over the key window, and per-view text and
// progress HUDs.
//
// Toasts: each stays kToastDuration seconds from the moment it shows; the
// next shows kToastGap seconds after the one before began to fade; they come
// strictly in the order asked and never interrupt each other.
//
// Threads: showWithText may be called from any thread (it moves to the main
// queue itself); every other operation is for the main thread, and the first
// use (which builds the loading indicator) must be on it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Object.h"
#include "plat/ProgressHUD.h"
#include "plat/View.h"

class Toastbay_MUIExt : public plat::Object {
public:
    static constexpr double kToastDuration = 2.0;
    static constexpr double kToastGap = 0.3;
    static constexpr double kToastMargin = 10;
    /// The toast panel's offset below the window's centre: on a 640 x 1136 pixel screen, and on any other.
    static constexpr double kToastOffsetTallPhone = 200;
    static constexpr double kToastOffset = 170;
    static constexpr double kViewTextDelay = 1.5;
    static constexpr double kViewDetailTextDelay = 2.0;

    std::string className() const override { return "Toastbay_MUIExt"; }
    static std::shared_ptr<Toastbay_MUIExt> instance();
    /// A helper of its own (the shared one comes from instance()).
    static std::shared_ptr<Toastbay_MUIExt> init();

    // The loading indicator ------------------------------------------------------------
    /// Sets the texts given (none leaves a text), spinner mode, to the front, shows it.
    void showWithLabelWhihDetialsLabel(bool animated, const std::optional<std::string>& label,
                                       const std::optional<std::string>& details);
    /// The same with empty texts.
    void show(bool animated);
    /// Hides the indicator when it shows.
    void hide(bool animated);
    /// Hides the indicator after `delay` seconds when it shows.
    void hideAfterDelay(bool animated, double delay);
    void setLabel(const std::optional<std::string>& text);
    void setDetailsLabel(const std::optional<std::string>& text);

    // The toast queue --------------------------------------------------------------------
    /// Queues a toast of `text` for the key window (an empty text queues nothing). Any thread.
    void showWithText(bool animated, const std::string& text);
    /// The queue's steps (called by the queue itself).
    void ToastOut();
    void nextToastInView(const std::shared_ptr<plat::View>& view);
    /// The toasts waiting or showing (the first is on screen).
    size_t pendingToastCount() const;

    // Per-view HUDs ------------------------------------------------------------------------
    /// Replaces the view's HUDs with a spinner HUD of the texts; it stays until hidden.
    void showWithLableWithDetailLableInView(bool animated, const std::optional<std::string>& label,
                                            const std::optional<std::string>& details,
                                            const std::shared_ptr<plat::View>& view);
    /// Hides every HUD of the view (each leaves the view once hidden).
    void hideInView(bool animated, const std::shared_ptr<plat::View>& view);
    /// A text HUD for kViewTextDelay seconds.
    void showWithTextInView(bool animated, const std::string& text, const std::shared_ptr<plat::View>& view);
    /// A text HUD for kViewDetailTextDelay seconds.
    void showWithDetailTextInView(bool animated, const std::string& text, const std::shared_ptr<plat::View>& view);
    /// A text HUD for `delay` seconds; one that is not above 0 stays until hideInView.
    void showWithTextInViewDelayTime(bool animated, const std::string& text, const std::shared_ptr<plat::View>& view,
                                     double delay);
    void showWithDetailTextInViewDelayTime(bool animated, const std::string& text,
                                           const std::shared_ptr<plat::View>& view, double delay);

    // Accessors ----------------------------------------------------------------------------
    std::shared_ptr<plat::Object> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<plat::Object> d) { delegate_ = std::move(d); }
    std::shared_ptr<plat::ProgressHUD> loadingView() const { return loadingView_; }
    void setLoadingView(std::shared_ptr<plat::ProgressHUD> v) { loadingView_ = std::move(v); }
    std::shared_ptr<plat::ProgressHUD> toastView() const { return toastView_; }
    void setToastView(std::shared_ptr<plat::ProgressHUD> v) { toastView_ = std::move(v); }
    bool bShow() const { return bShow_; }

    Toastbay_MUIExt();
    ~Toastbay_MUIExt() override;

private:
    std::shared_ptr<plat::ProgressHUD> makeToast(const std::string& text) const;

    std::shared_ptr<plat::Object> delegate_;
    std::shared_ptr<plat::ProgressHUD> loadingView_;
    std::shared_ptr<plat::ProgressHUD> toastView_;
    bool bShow_ = false;
};
