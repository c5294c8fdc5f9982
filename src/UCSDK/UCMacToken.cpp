#include "UCSDK/UCMacToken.h"

#include <cmath>

#include "TDWDataLayer/TDWExtraErrorInfo.h"

namespace {

constexpr const char* kAccessTokenKey = "access_token";
constexpr const char* kRefreshTokenKey = "refresh_token";
constexpr const char* kMacKeyKey = "mac_key";
constexpr const char* kMacAlgorithmKey = "mac_algorithm";
constexpr const char* kExpiresAtKey = "expires_at";
constexpr const char* kServerTimeKey = "server_time";

std::optional<plat::Date> dateOf(const plat::Value& value) {
    if (value.isNumber() && !value.isBool()) {
        double number = value.asDouble();
        if (!std::isfinite(number) || number < 0) return std::nullopt;
        if (number >= 1e11) number /= 1000.0;  // milliseconds
        return plat::Date(number);
    }
    if (value.isString()) return TDWExtraErrorInfo::dateFromServerTime(value.asString());
    return std::nullopt;
}

plat::Value millisecondsOf(const std::optional<plat::Date>& date) {
    if (!date) return plat::Value();
    return plat::Value(static_cast<std::int64_t>(std::llround(date->timeIntervalSince1970() * 1000.0)));
}

}  // namespace

std::shared_ptr<UCMacToken> UCMacToken::tokenWithJSONDictionary(const plat::Value& json) {
    if (!json.isDictionary()) return nullptr;
    auto token = std::make_shared<UCMacToken>();
    token->setAccessToken(json[kAccessTokenKey].asString());
    token->setRefreshToken(json[kRefreshTokenKey].asString());
    token->setMacKey(json[kMacKeyKey].asString());
    token->setMacAlgorithm(json[kMacAlgorithmKey].asString());
    token->setExpiresAt(dateOf(json[kExpiresAtKey]));
    token->setServerTime(dateOf(json[kServerTimeKey]));
    if (!token->isUsable()) return nullptr;
    return token;
}

bool UCMacToken::isExpiredAt(const plat::Date& now) const {
    return expiresAt_ && expiresAt_->timeIntervalSince1970() <= now.timeIntervalSince1970();
}

plat::Dictionary UCMacToken::JSONDictionary() const {
    plat::Dictionary json;
    json.set(kAccessTokenKey, accessToken_);
    json.set(kRefreshTokenKey, refreshToken_);
    json.set(kMacKeyKey, macKey_);
    json.set(kMacAlgorithmKey, macAlgorithm_);
    if (expiresAt_) json.set(kExpiresAtKey, millisecondsOf(expiresAt_));
    if (serverTime_) json.set(kServerTimeKey, millisecondsOf(serverTime_));
    return json;
}

std::string UCMacToken::description() const {
    return std::string("<UCMacToken accessToken=") + (accessToken_.empty() ? "none" : "set") +
           " refreshToken=" + (refreshToken_.empty() ? "none" : "set") +
           " macKey=" + (macKey_.empty() ? "none" : "set") +
           " algorithm=" + (macAlgorithm_.empty() ? kDefaultMacAlgorithm : macAlgorithm_) + ">";
}
