#pragma once
// The MAC token of a signed-in user: the access token (the id of every MAC
// value), the refresh token, the expiry, the MAC key and algorithm, and the
// server's time when the token was issued (which sets the server-adjusted
// clock).
//
// JSON form (the user centre's token answer, and the stored form):
//   "access_token", "refresh_token", "mac_key", "mac_algorithm" texts;
//   "expires_at", "server_time": ISO 8601 text (with or without
//   milliseconds) or a number of seconds since 1970 (milliseconds when it is
//   at least 10^11). The stored form writes both times as milliseconds.
//
// A value object: made whole, then only read, so it may be shared between
// threads; a refreshed token is a new object.

#include <memory>
#include <optional>
#include <string>

#include "plat/Date.h"
#include "plat/Object.h"
#include "plat/Value.h"

class UCMacToken : public plat::Object {
public:
    /// The algorithm the user centre uses (HMAC-SHA256); also what an empty
    /// algorithm means.
    static constexpr const char* kDefaultMacAlgorithm = "hmac-sha-256";

    UCMacToken() = default;
    /// A token from its JSON form; null unless the value is a dictionary with
    /// a non-empty "access_token" and "mac_key".
    static std::shared_ptr<UCMacToken> tokenWithJSONDictionary(const plat::Value& json);

    std::string className() const override { return "UCMacToken"; }
    /// Names the token by its fields' presence only: never prints a secret.
    std::string description() const override;

    const std::string& accessToken() const { return accessToken_; }
    void setAccessToken(std::string v) { accessToken_ = std::move(v); }
    const std::string& refreshToken() const { return refreshToken_; }
    void setRefreshToken(std::string v) { refreshToken_ = std::move(v); }
    const std::string& macKey() const { return macKey_; }
    void setMacKey(std::string v) { macKey_ = std::move(v); }
    const std::string& macAlgorithm() const { return macAlgorithm_; }
    void setMacAlgorithm(std::string v) { macAlgorithm_ = std::move(v); }
    const std::optional<plat::Date>& expiresAt() const { return expiresAt_; }
    void setExpiresAt(std::optional<plat::Date> v) { expiresAt_ = v; }
    const std::optional<plat::Date>& serverTime() const { return serverTime_; }
    void setServerTime(std::optional<plat::Date> v) { serverTime_ = v; }

    /// Access token and MAC key both present: the token can sign.
    bool isUsable() const { return !accessToken_.empty() && !macKey_.empty(); }
    /// Whether the expiry lies before `now` (false without an expiry).
    bool isExpiredAt(const plat::Date& now) const;

    /// The stored JSON form.
    plat::Dictionary JSONDictionary() const;

private:
    std::string accessToken_;
    std::string refreshToken_;
    std::string macKey_;
    std::string macAlgorithm_;
    std::optional<plat::Date> expiresAt_;
    std::optional<plat::Date> serverTime_;
};
