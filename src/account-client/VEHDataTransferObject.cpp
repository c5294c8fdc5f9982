#include "account-client/VEHDataTransferObject.h"

namespace {

plat::Value optionalText(const std::optional<std::string>& text) { return text ? plat::Value(*text) : plat::Value(); }

std::optional<std::string> decodedText(const plat::KeyedUnarchiver& coder, const std::string& key) {
    plat::Value value = coder.decodeObject(key);
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

}  // namespace

void VEHUserObject::encodeWithCoder(plat::KeyedArchiver& coder) const {
    coder.encodeObject("userID", plat::Value(userID_));
    coder.encodeObject("avatarObjectID", plat::Value(avatarObjectID_));
    coder.encodeObject("avatarURL", optionalText(avatarURL_));
    coder.encodeBool("hasPassword", hasPassword_);
    coder.encodeObject("userName", optionalText(userName_));
    coder.encodeObject("email", optionalText(email_));
    coder.encodeObject("mobile", optionalText(mobile_));
    coder.encodeObject("idCard", optionalText(idCard_));
    coder.encodeObject("securityEmail", optionalText(securityEmail_));
    coder.encodeObject("securityMobile", optionalText(securityMobile_));
    coder.encodeBool("isVerifyLoginEmail", isVerifyLoginEmail_);
    coder.encodeBool("securityEmailIsVerify", securityEmailIsVerify_);
    coder.encodeObject("accountList", accountList_.isArray() ? accountList_ : plat::Value());
}

std::shared_ptr<VEHUserObject> VEHUserObject::initWithCoder(const plat::KeyedUnarchiver& coder) {
    auto user = std::make_shared<VEHUserObject>();
    user->userID_ = coder.decodeObject("userID").asInt();
    user->avatarObjectID_ = coder.decodeObject("avatarObjectID").asInt();
    user->avatarURL_ = decodedText(coder, "avatarURL");
    user->hasPassword_ = coder.decodeBool("hasPassword");
    user->userName_ = decodedText(coder, "userName");
    user->email_ = decodedText(coder, "email");
    user->mobile_ = decodedText(coder, "mobile");
    user->idCard_ = decodedText(coder, "idCard");
    user->securityEmail_ = decodedText(coder, "securityEmail");
    user->securityMobile_ = decodedText(coder, "securityMobile");
    user->isVerifyLoginEmail_ = coder.decodeBool("isVerifyLoginEmail");
    user->securityEmailIsVerify_ = coder.decodeBool("securityEmailIsVerify");
    plat::Value accounts = coder.decodeObject("accountList");
    if (accounts.isArray()) user->accountList_ = std::move(accounts);
    return user;
}

std::optional<std::string> VEHUserObject::archivedData() const {
    plat::KeyedArchiver coder(kClassName);
    encodeWithCoder(coder);
    auto data = coder.archivedData();
    return data ? std::optional<std::string>(std::move(*data)) : std::nullopt;
}

std::shared_ptr<VEHUserObject> VEHUserObject::unarchive(std::string_view bytes) {
    auto coder = plat::KeyedUnarchiver::initForReadingWithData(bytes);
    if (!coder || coder->className() != kClassName) return nullptr;
    return initWithCoder(*coder);
}
