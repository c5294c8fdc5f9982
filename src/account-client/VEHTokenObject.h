#pragma once
// A token of the account service and its keyed-archive form ("VEHTokenObject"
// with the integer entries "clientID", "expireIn", "createTimestamp" and the
// object entries "accessToken", "refreshToken", "userID").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plat/KeyedArchive.h"
#include "plat/Object.h"

class VEHTokenObject : public plat::Object {
public:
    static constexpr const char* kClassName = "VEHTokenObject";
    std::string className() const override { return kClassName; }

    std::int64_t clientID() const { return clientID_; }
    void setClientID(std::int64_t v) { clientID_ = v; }
    const std::optional<std::string>& accessToken() const { return accessToken_; }
    void setAccessToken(std::optional<std::string> v) { accessToken_ = std::move(v); }
    const std::optional<std::string>& refreshToken() const { return refreshToken_; }
    void setRefreshToken(std::optional<std::string> v) { refreshToken_ = std::move(v); }
    std::int64_t expireIn() const { return expireIn_; }
    void setExpireIn(std::int64_t v) { expireIn_ = v; }
    std::int64_t createTimestamp() const { return createTimestamp_; }
    void setCreateTimestamp(std::int64_t v) { createTimestamp_ = v; }
    /// A number object; 0 when the answer had none.
    std::int64_t userID() const { return userID_; }
    void setUserID(std::int64_t v) { userID_ = v; }

    void encodeWithCoder(plat::KeyedArchiver& coder) const;
    static std::shared_ptr<VEHTokenObject> initWithCoder(const plat::KeyedUnarchiver& coder);

    /// The archive bytes, or nothing when they cannot be written.
    std::optional<std::string> archivedData() const;
    /// The object of archive bytes; nothing for bytes that are no archive of this class.
    static std::shared_ptr<VEHTokenObject> unarchive(std::string_view bytes);

private:
    std::int64_t clientID_ = 0;
    std::optional<std::string> accessToken_;
    std::optional<std::string> refreshToken_;
    std::int64_t expireIn_ = 0;
    std::int64_t createTimestamp_ = 0;
    std::int64_t userID_ = 0;
};
