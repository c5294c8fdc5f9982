#include "UCSDK/UCDelegateObject.h"

#include <regex>

#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCMacToken.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCServiceHosts.h"
#include "UCSDK/UCTokenStore.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "plat/NotificationCenter.h"

namespace {

thread_local bool tUnsigned = false;

constexpr const char* kAuthorizationField = "Authorization";
constexpr const char* kSecurityChannelField = "kxp_security_channel";

std::shared_ptr<UCMacToken> currentToken() {
    auto user = UCManager::getCurrentUser();
    return user ? user->macToken() : nullptr;
}

}  // namespace

UCDelegateObject::UnsignedScope::UnsignedScope() : previous_(tUnsigned) { tUnsigned = true; }
UCDelegateObject::UnsignedScope::~UnsignedScope() { tUnsigned = previous_; }

const std::shared_ptr<UCDelegateObject>& UCDelegateObject::singleton() {
    static const std::shared_ptr<UCDelegateObject> object = std::make_shared<UCDelegateObject>();
    return object;
}

std::string UCDelegateObject::memberSeq() {
    auto user = UCManager::getCurrentUser();
    return user && user->uid() != 0 ? std::to_string(user->uid()) : std::string();
}

void UCDelegateObject::install() {
    auto& pool = MUPHTTPRequestHandlePool::sharedPool();
    pool.removeHandler(singleton());
    pool.addHandler(singleton());
}

void UCDelegateObject::uninstall() { MUPHTTPRequestHandlePool::sharedPool().removeHandler(singleton()); }

bool UCDelegateObject::isInstalled() {
    for (const auto& handler : MUPHTTPRequestHandlePool::sharedPool().handlers()) {
        if (handler == singleton()) return true;
    }
    return false;
}

void UCDelegateObject::setOrganizationHeader(const std::string& field, std::optional<std::string> value) {
    std::lock_guard lock(headerMutex_);
    std::erase_if(organizationHeaders_, [&](const auto& entry) { return entry.first == field; });
    if (value) organizationHeaders_.emplace_back(field, std::move(*value));
}

void UCDelegateObject::setReloginHandler(ReloginHandler handler) {
    std::lock_guard lock(headerMutex_);
    reloginHandler_ = std::move(handler);
}

std::string UCDelegateObject::signedAccessToken(const plat::URLRequest& request) {
    auto value = request.valueForHTTPHeaderField(kAuthorizationField);
    if (!value) return {};
    static const std::regex form(R"re(^MAC id="([^"]*)",)re");
    std::smatch match;
    return std::regex_search(*value, match, form) ? match[1].str() : std::string();
}

void UCDelegateObject::prepare(plat::URLRequest& request) {
    if (!UCServiceHosts::shared().isServiceRequest(request)) return;
    {
        std::lock_guard lock(headerMutex_);
        for (const auto& [field, value] : organizationHeaders_) request.setValueForHTTPHeaderField(value, field);
    }
    if (tUnsigned) return;
    auto token = currentToken();
    if (!token || !token->isUsable()) return;
    request.setValueForHTTPHeaderField(std::string("enable"), kSecurityChannelField);
    if (request.valueForHTTPHeaderField(kAuthorizationField)) return;
    auto value = UCManager::generateMACContentWithRequest(request, UCMacOutputStyle::Header);
    if (value && !value->empty()) request.setValueForHTTPHeaderField(*value, kAuthorizationField);
}

void UCDelegateObject::HandleBeforeRequest(plat::URLRequest& request) { prepare(request); }

void UCDelegateObject::handleWillSendRequest(plat::URLRequest& request) { prepare(request); }

void UCDelegateObject::refreshFor(const plat::URLRequest& request) {
    // Unsigned requests (the refresh itself among them) never refresh.
    const std::string used = signedAccessToken(request);
    if (used.empty()) return;
    std::lock_guard lock(handlerLock_);
    if (!UCTokenStore::hasSession()) return;
    {
        // A token the server called invalid is not refreshed: that case went
        // to the re-login handling already.
        std::lock_guard headers(headerMutex_);
        if (used == refusedAccessToken_) return;
    }
    plat::Error error;
    if (!UCManager::refreshTokenIfCurrent(used, &error)) {
        MUPLogError("token refresh failed: %@", error.localizedDescription());
    }
}

std::optional<std::int64_t> UCDelegateObject::handleNoAuthorization(const plat::URLRequest& request) {
    refreshFor(request);
    return 1;
}

std::optional<std::int64_t> UCDelegateObject::handleError(const plat::Error& error, const plat::URLRequest& request) {
    auto info = tdw_KXPErrorInfo(error);
    if (!info || info->code().empty() || !UCServiceHosts::shared().isServiceRequest(request)) return 0;
    if (plat::isMainThread()) {
        std::weak_ptr<UCDelegateObject> weak = weak_from_this();
        plat::DispatchQueue::global()->async([weak, error, request] {
            if (auto self = weak.lock()) self->actOnError(error, request);
        });
    } else {
        actOnError(error, request);
    }
    return 0;
}

void UCDelegateObject::endRefusedSession(const plat::Error& error) {
    ReloginHandler hook;
    {
        std::lock_guard lock(headerMutex_);
        hook = reloginHandler_;
    }
    if (hook) {
        hook(error);
        return;
    }
    plat::NotificationCenter::defaultCenter().post(UCRequireReloginWithPasswordNotification);
    UCManager::clearSession();
}

void UCDelegateObject::actOnError(const plat::Error& error, const plat::URLRequest& request) {
    auto info = tdw_KXPErrorInfo(error);
    if (!info) return;
    const std::string& code = info->code();
    if (UCErrorCode::codeHasSuffix(code, UC_AUTH_TOKEN_EXPIRED())) {
        refreshFor(request);
    } else if (UCErrorCode::codeHasSuffix(code, UC_AUTH_INVALID_TOKEN())) {
        // Only the token that was refused ends the session: a late answer to a
        // request of an earlier session must not sign the next user out.
        auto token = currentToken();
        if (!token || signedAccessToken(request) != token->accessToken()) return;
        {
            std::lock_guard lock(headerMutex_);
            refusedAccessToken_ = token->accessToken();
        }
        endRefusedSession(error);
    } else if (UCErrorCode::codeHasSuffix(code, UC_AUTH_UNAVAILABLE_TOKEN())) {
        // Nothing to do: the token stays.
    } else if (UCErrorCode::codeHasSuffix(code, UC_AUTH_INVALID_TIMESTAMP())) {
        UCManager::resynchronizeServerClock(info->errorTime());
    }
}
