#include "account-client/VEHDataTransferObject.h"

#include "account-client/VEHArchiving.h"

using veh_archiving::decodedText;
using veh_archiving::objectOfText;

void VEHUserObject::encodeWithCoder(plat::KeyedArchiver& coder) const {
    coder.encodeObject("userID", plat::Value(userID_));
    coder.encodeObject("avatarObjectID", plat::Value(avatarObjectID_));
    coder.encodeObject("avatarURL", objectOfText(avatarURL_));
    coder.encodeBool("hasPassword", hasPassword_);
    coder.encodeObject("userName", objectOfText(userName_));
    coder.encodeObject("email", objectOfText(email_));
    coder.encodeObject("mobile", objectOfText(mobile_));
    coder.encodeObject("idCard", objectOfText(idCard_));
    coder.encodeObject("securityEmail", objectOfText(securityEmail_));
    coder.encodeObject("securityMobile", objectOfText(securityMobile_));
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

std::optional<std::string> VEHUserObject::archivedData() const { return veh_archiving::archivedData(*this); }

std::shared_ptr<VEHUserObject> VEHUserObject::unarchive(std::string_view bytes) {
    return veh_archiving::unarchive<VEHUserObject>(bytes);
}
