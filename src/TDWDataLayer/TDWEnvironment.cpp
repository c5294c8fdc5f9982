#include "TDWDataLayer/TDWEnvironment.h"

#include <mutex>

#include "MUPFoundation/MUPI18nManager.h"
#include "plat/Bundle.h"

namespace {

struct State {
    std::mutex mutex;
    TDWEnvironment::UserIdProvider userId;
    TDWEnvironment::LanguageProvider language;
    TDWEnvironment::NicknameProvider nickname;
    TDWEnvironment::AuthorizationProvider authorization;
    TDWEnvironment::ServiceURLProvider serviceURL;
    plat::Dictionary commonArguments;
};

State& state() {
    static State s;
    return s;
}

template <class F>
F copyUnderLock(F State::*member) {
    std::lock_guard lock(state().mutex);
    return state().*member;
}

template <class F>
void setUnderLock(F State::*member, F value) {
    std::lock_guard lock(state().mutex);
    state().*member = std::move(value);
}

/// A provider's non-empty answer, nullopt without a provider or an answer.
template <class F, class... Args>
std::optional<std::string> nonEmptyAnswer(F State::*member, const Args&... args) {
    auto provider = copyUnderLock(member);
    if (!provider) return std::nullopt;
    auto answer = provider(args...);
    if (!answer || answer->empty()) return std::nullopt;
    return answer;
}

}  // namespace

void TDWEnvironment::setServiceURLProvider(ServiceURLProvider provider) {
    setUnderLock(&State::serviceURL, std::move(provider));
}

bool TDWEnvironment::isServiceURL(const std::string& url) {
    auto provider = copyUnderLock(&State::serviceURL);
    return provider && provider(url);
}

void TDWEnvironment::setCurrentUserIdProvider(UserIdProvider provider) {
    setUnderLock(&State::userId, std::move(provider));
}

void TDWEnvironment::setLanguageProvider(LanguageProvider provider) {
    setUnderLock(&State::language, std::move(provider));
}

void TDWEnvironment::setNicknameProvider(NicknameProvider provider) {
    setUnderLock(&State::nickname, std::move(provider));
}

void TDWEnvironment::setAuthorizationProvider(AuthorizationProvider provider) {
    setUnderLock(&State::authorization, std::move(provider));
}

std::optional<std::string> TDWEnvironment::currentNickname() { return nonEmptyAnswer(&State::nickname); }

std::optional<std::string> TDWEnvironment::authorization(const std::string& method, const std::string& url) {
    return nonEmptyAnswer(&State::authorization, method, url);
}

std::optional<std::string> TDWEnvironment::currentUserId() { return nonEmptyAnswer(&State::userId); }

std::string TDWEnvironment::currentMemberKey() { return currentUserId().value_or(""); }

std::string TDWEnvironment::languageCode() {
    if (auto provider = copyUnderLock(&State::language)) {
        if (auto code = provider(); code && !code->empty()) return *code;
    } else if (auto type = MUPI18nManager::sharedManager()->currentLanguageType();
               type != MUPLanguageTypeFollowSystem) {
        if (auto code = MUPI18nManager::languageCodeWithType(type); !code.empty()) return code;
    }
    auto preferred = plat::Bundle::preferredLanguages();
    return preferred.empty() ? std::string("en") : preferred.front();
}

plat::Dictionary TDWEnvironment::commonArguments() {
    plat::Dictionary arguments;
    if (auto uid = currentUserId()) arguments.set("uid", *uid);
    arguments.merge(copyUnderLock(&State::commonArguments));
    return arguments;
}

void TDWEnvironment::setCommonArgument(const std::string& name, const plat::Value& value) {
    std::lock_guard lock(state().mutex);
    if (value.isNil()) {
        state().commonArguments.erase(name);
    } else {
        state().commonArguments.set(name, value);
    }
}

void TDWEnvironment::resetForTesting() {
    std::lock_guard lock(state().mutex);
    state().userId = nullptr;
    state().language = nullptr;
    state().nickname = nullptr;
    state().authorization = nullptr;
    state().serviceURL = nullptr;
    state().commonArguments.clear();
}
