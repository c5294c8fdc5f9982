#pragma once
// Objects that answer requests of the account service: the base with the
// answer's code and message, the picture verify code and the user's profile
// (with its keyed-archive form; `isCanModifyPwd` is not archived).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plat/KeyedArchive.h"
#include "plat/Object.h"
#include "plat/Value.h"

class VEHDataTransferObject : public plat::Object {
public:
    std::string className() const override { return "VEHDataTransferObject"; }

    const plat::Value& userInfo() const { return userInfo_; }
    void setUserInfo(plat::Value v) { userInfo_ = std::move(v); }
    std::int64_t statusCode() const { return statusCode_; }
    void setStatusCode(std::int64_t v) { statusCode_ = v; }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> v) { message_ = std::move(v); }

private:
    plat::Value userInfo_;
    std::int64_t statusCode_ = 0;
    std::optional<std::string> message_;
};

class VEHVerifyCodeObject : public VEHDataTransferObject {
public:
    std::string className() const override { return "VEHVerifyCodeObject"; }

    bool hasCode() const { return hasCode_; }
    void setHasCode(bool v) { hasCode_ = v; }
    const std::optional<std::string>& sessionID() const { return sessionID_; }
    void setSessionID(std::optional<std::string> v) { sessionID_ = std::move(v); }
    /// The picture (encoded image bytes), or nothing.
    const std::shared_ptr<plat::Object>& verifyCodeImage() const { return verifyCodeImage_; }
    void setVerifyCodeImage(std::shared_ptr<plat::Object> v) { verifyCodeImage_ = std::move(v); }

private:
    bool hasCode_ = false;
    std::optional<std::string> sessionID_;
    std::shared_ptr<plat::Object> verifyCodeImage_;
};

class VEHUserObject : public VEHDataTransferObject {
public:
    static constexpr const char* kClassName = "VEHUserObject";
    std::string className() const override { return kClassName; }

    std::int64_t userID() const { return userID_; }
    void setUserID(std::int64_t v) { userID_ = v; }
    std::int64_t avatarObjectID() const { return avatarObjectID_; }
    void setAvatarObjectID(std::int64_t v) { avatarObjectID_ = v; }
    const std::optional<std::string>& avatarURL() const { return avatarURL_; }
    void setAvatarURL(std::optional<std::string> v) { avatarURL_ = std::move(v); }
    bool hasPassword() const { return hasPassword_; }
    void setHasPassword(bool v) { hasPassword_ = v; }
    const std::optional<std::string>& userName() const { return userName_; }
    void setUserName(std::optional<std::string> v) { userName_ = std::move(v); }
    const std::optional<std::string>& email() const { return email_; }
    void setEmail(std::optional<std::string> v) { email_ = std::move(v); }
    const std::optional<std::string>& mobile() const { return mobile_; }
    void setMobile(std::optional<std::string> v) { mobile_ = std::move(v); }
    const std::optional<std::string>& idCard() const { return idCard_; }
    void setIdCard(std::optional<std::string> v) { idCard_ = std::move(v); }
    const std::optional<std::string>& securityEmail() const { return securityEmail_; }
    void setSecurityEmail(std::optional<std::string> v) { securityEmail_ = std::move(v); }
    const std::optional<std::string>& securityMobile() const { return securityMobile_; }
    void setSecurityMobile(std::optional<std::string> v) { securityMobile_ = std::move(v); }
    bool isVerifyLoginEmail() const { return isVerifyLoginEmail_; }
    void setIsVerifyLoginEmail(bool v) { isVerifyLoginEmail_ = v; }
    bool securityEmailIsVerify() const { return securityEmailIsVerify_; }
    void setSecurityEmailIsVerify(bool v) { securityEmailIsVerify_ = v; }
    /// The array as the service sent it, or Nil.
    const plat::Value& accountList() const { return accountList_; }
    void setAccountList(plat::Value v) { accountList_ = std::move(v); }
    bool isCanModifyPwd() const { return isCanModifyPwd_; }
    void setIsCanModifyPwd(bool v) { isCanModifyPwd_ = v; }

    void encodeWithCoder(plat::KeyedArchiver& coder) const;
    static std::shared_ptr<VEHUserObject> initWithCoder(const plat::KeyedUnarchiver& coder);
    std::optional<std::string> archivedData() const;
    static std::shared_ptr<VEHUserObject> unarchive(std::string_view bytes);

private:
    std::int64_t userID_ = 0;
    std::int64_t avatarObjectID_ = 0;
    std::optional<std::string> avatarURL_;
    bool hasPassword_ = false;
    std::optional<std::string> userName_;
    std::optional<std::string> email_;
    std::optional<std::string> mobile_;
    std::optional<std::string> idCard_;
    std::optional<std::string> securityEmail_;
    std::optional<std::string> securityMobile_;
    bool isVerifyLoginEmail_ = false;
    bool securityEmailIsVerify_ = false;
    plat::Value accountList_;
    bool isCanModifyPwd_ = false;
};
