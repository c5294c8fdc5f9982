#include "UCSDK/UCTokenStore.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "UCSDK/UCMacToken.h"
#include "plat/Json.h"
#include "plat/Keychain.h"

namespace {

bool isNotFound(const plat::Error& error) {
    return error.domain() == plat::Keychain::kErrorDomain && error.code() == plat::Keychain::kItemNotFound;
}

plat::Status removeItem(const char* account) {
    auto removed = plat::Keychain::shared()->remove(UCTokenStore::kService, account);
    if (!removed && !isNotFound(removed.error())) return removed.error();
    return plat::Status::success();
}

}  // namespace

plat::Status UCTokenStore::saveSession(const UCStoredSession& session) {
    if (!session.token) return plat::Error::make(plat::kCocoaErrorDomain, 0, "no token to store");
    plat::Dictionary item{{"token", plat::Value(session.token->JSONDictionary())},
                          {"third_party", session.thirdParty},
                          {"clock_offset", session.clockOffset}};
    if (session.user.isDictionary()) item.set("user", session.user);
    auto text = plat::Json::write(plat::Value(std::move(item)));
    if (!text) return text.error();
    return plat::Keychain::shared()->set(kService, kSessionAccount, plat::dataFromString(*text));
}

std::optional<UCStoredSession> UCTokenStore::loadSession() {
    auto data = plat::Keychain::shared()->read(kService, kSessionAccount);
    if (!data) {
        if (!isNotFound(data.error()))
            MUPLogError("stored session not readable: %@", data.error().localizedDescription());
        return std::nullopt;
    }
    auto item = plat::Json::parse(*data);
    UCStoredSession session;
    if (item && item->isDictionary()) {
        session.token = UCMacToken::tokenWithJSONDictionary((*item)["token"]);
        session.user = (*item)["user"];
        session.thirdParty = (*item)["third_party"].asBool();
        session.clockOffset = (*item)["clock_offset"].asDouble();
    }
    if (!session.token) {
        MUPLogError("stored session damaged; deleted");
        (void)deleteSession();
        return std::nullopt;
    }
    return session;
}

bool UCTokenStore::hasSession() { return plat::Keychain::shared()->read(kService, kSessionAccount).ok(); }

plat::Status UCTokenStore::deleteSession() { return removeItem(kSessionAccount); }

plat::Status UCTokenStore::setRecentLoginAccount(const std::string& account) {
    return plat::Keychain::shared()->set(kService, kRecentAccount, plat::dataFromString(account));
}

std::string UCTokenStore::recentLoginAccount() {
    auto data = plat::Keychain::shared()->read(kService, kRecentAccount);
    return data ? plat::stringFromData(*data) : std::string();
}

plat::Status UCTokenStore::deleteRecentLoginAccount() { return removeItem(kRecentAccount); }
