#include "UCExtend/UILabel+UCUserInterface.h"

#include <map>

#include "UCExtend/UCEUserDisplayInfoStrategy.h"
#include "UCExtend/UCEUserInfoOperation.h"
#include "UCSDK/UCUser.h"
#include "plat/DispatchQueue.h"

namespace {

constexpr const char* kSignatureRealm = "uc.kxp";
constexpr const char* kSignatureKey = "qj.signature";

using Completed = std::function<void(const std::shared_ptr<UCUser>& user, const std::optional<plat::Error>& error)>;

struct LabelState {
    std::weak_ptr<plat::Object> owner;
    std::int64_t style = 0;
    std::uint64_t uid = 0;
    std::shared_ptr<UCEUserInfoOperation> operation;
};

std::map<const void*, LabelState>& states() {
    static std::map<const void*, LabelState> table;
    return table;
}

LabelState& stateOf(plat::Label& label) {
    auto& table = states();
    for (auto it = table.begin(); it != table.end();) {
        it = it->second.owner.expired() ? table.erase(it) : std::next(it);
    }
    LabelState& state = table[&label];
    if (state.owner.expired()) {
        state = LabelState{};
        state.owner = label.weak_from_this();
    }
    return state;
}

void cancel(LabelState& state) {
    if (state.operation) state.operation->cancel();
    state.operation.reset();
    state.uid = 0;
}

/// Whether `label` still waits for `operation`.
bool stillBound(const std::weak_ptr<plat::Label>& weak, const std::shared_ptr<UCEUserInfoOperation>& operation) {
    auto label = weak.lock();
    if (!label || operation->isCancelled()) return false;
    auto found = states().find(label.get());
    return found != states().end() && found->second.operation == operation;
}

void showSignature(const std::weak_ptr<plat::Label>& weak, const std::shared_ptr<UCEUserInfoOperation>& operation,
                   const std::shared_ptr<UCUser>& user) {
    // The realm's fields may need a read of the user centre: off the main thread.
    plat::DispatchQueue::global()->async([weak, operation, user] {
        auto fields = user->getUserExInfo(std::vector<std::string>{kSignatureKey}, std::string(kSignatureRealm));
        const std::string signature = fields.get(kSignatureKey).isString() ? fields.get(kSignatureKey).asString() : "";
        plat::DispatchQueue::main()->async([weak, operation, signature] {
            if (!stillBound(weak, operation)) return;
            weak.lock()->setText(signature);
        });
    });
}

void bindText(plat::Label& label, std::uint64_t uid, std::optional<std::string> placeholder, Completed completed) {
    LabelState& state = stateOf(label);
    cancel(state);
    const std::int64_t style = state.style;
    if (!placeholder) placeholder = style == 0 ? std::to_string(uid) : std::string();
    label.setText(*placeholder);
    if (uid == 0) {
        if (completed) completed(nullptr, std::nullopt);
        return;
    }
    state.uid = uid;
    std::weak_ptr<plat::Label> weak = label.weakSelf<plat::Label>();
    auto operation = UCEUserInfoOperation::initWithUid(
        uid, [weak, style, completed](const std::shared_ptr<UCEUserInfoOperation>& op,
                                      const std::shared_ptr<UCUser>& user, const std::optional<plat::Error>& error) {
            auto apply = [weak, style, completed, op, user, error] {
                if (!stillBound(weak, op)) return;
                if (user) {
                    auto label = weak.lock();
                    if (style == 0)
                        UCEUserDisplayInfoContext::setTextWithUser(user, *label);
                    else if (style == 1)
                        showSignature(weak, op, user);
                    else
                        label->setText("");
                }
                if (completed) completed(user, error);
            };
            apply();
        });
    state.operation = operation;
    operation->start();
}

}  // namespace

void setTextWithUid(plat::Label& label, std::uint64_t uid) { bindText(label, uid, std::nullopt, {}); }

void setTextWithUid(plat::Label& label, std::uint64_t uid, const std::string& placeholder) {
    bindText(label, uid, placeholder, {});
}

void setTextWithUid(plat::Label& label, std::uint64_t uid, const std::string& placeholder,
                    std::function<void(const std::shared_ptr<UCUser>& user)> completed) {
    bindText(label, uid, placeholder,
             [completed](const std::shared_ptr<UCUser>& user, const std::optional<plat::Error>&) {
                 if (completed) completed(user);
             });
}

void setTextWithUid(
    plat::Label& label, std::uint64_t uid,
    std::function<void(const std::shared_ptr<UCUser>& user, const std::optional<plat::Error>& error)> completed) {
    bindText(label, uid, std::nullopt, std::move(completed));
}

void cancelCurrentTextLoad(plat::Label& label) { cancel(stateOf(label)); }

void setTextStyle(plat::Label& label, std::int64_t style) { stateOf(label).style = style; }

std::int64_t textStyle(const plat::Label& label) {
    auto found = states().find(&label);
    return found == states().end() || found->second.owner.expired() ? 0 : found->second.style;
}
