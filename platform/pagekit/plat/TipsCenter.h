#pragma once

// Transient tips: message, success (with the default success icon), failure
// and loading (with or without text), hosted in a view or, without one, in
// the application's key window. One tip per host: a new one replaces it.
// Message, success and failure fade out after kTipDuration seconds of the
// platform clock; loading stays until dismissed. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace plat {

class Image;
class View;

inline constexpr double kTipDuration = 2.0;

enum class TipKind { Message, Success, Failure, Loading };

class TipsCenter {
public:
    struct Tip {
        TipKind kind;
        std::string text;
        std::weak_ptr<View> host;
        std::weak_ptr<View> view;  // the tip's own view, drawn by the renderer
    };

    static TipsCenter& shared();
    static void resetForTesting();

    // The icon of success tips (the application sets "tip_success.png").
    void setDefaultSuccessIcon(std::shared_ptr<Image> icon) { successIcon_ = std::move(icon); }
    const std::shared_ptr<Image>& defaultSuccessIcon() const { return successIcon_; }

    // A null host means the application's key window; nothing is shown when there is none.
    void showMessage(const std::string& text, const std::shared_ptr<View>& host = nullptr);
    void showSuccess(const std::string& text, const std::shared_ptr<View>& host = nullptr);
    void showFailure(const std::string& text, const std::shared_ptr<View>& host = nullptr);
    void showLoading(const std::string& text = {}, const std::shared_ptr<View>& host = nullptr);
    // Removes the tip of the host (of the key window for null).
    void dismiss(const std::shared_ptr<View>& host = nullptr);

    // The tip the host shows now, if any.
    std::optional<Tip> currentTip(const std::shared_ptr<View>& host = nullptr) const;

private:
    std::shared_ptr<View> resolveHost(const std::shared_ptr<View>& host) const;
    void show(TipKind kind, const std::string& text, const std::shared_ptr<View>& host);

    std::shared_ptr<Image> successIcon_;
    struct Shown {
        Tip tip;
        std::uint64_t serial = 0;
    };
    std::map<const View*, Shown> tips_;
    std::uint64_t serial_ = 0;
};

}  // namespace plat
