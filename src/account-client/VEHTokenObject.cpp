#include "account-client/VEHTokenObject.h"

#include "account-client/VEHArchiving.h"

using veh_archiving::decodedText;
using veh_archiving::objectOfText;

void VEHTokenObject::encodeWithCoder(plat::KeyedArchiver& coder) const {
    coder.encodeInteger("clientID", clientID_);
    coder.encodeObject("accessToken", objectOfText(accessToken_));
    coder.encodeObject("refreshToken", objectOfText(refreshToken_));
    coder.encodeInteger("expireIn", expireIn_);
    coder.encodeInteger("createTimestamp", createTimestamp_);
    coder.encodeObject("userID", plat::Value(userID_));
}

std::shared_ptr<VEHTokenObject> VEHTokenObject::initWithCoder(const plat::KeyedUnarchiver& coder) {
    auto token = std::make_shared<VEHTokenObject>();
    token->clientID_ = coder.decodeInteger("clientID");
    token->accessToken_ = decodedText(coder, "accessToken");
    token->refreshToken_ = decodedText(coder, "refreshToken");
    token->expireIn_ = coder.decodeInteger("expireIn");
    token->createTimestamp_ = coder.decodeInteger("createTimestamp");
    token->userID_ = coder.decodeObject("userID").asInt();
    return token;
}

std::optional<std::string> VEHTokenObject::archivedData() const { return veh_archiving::archivedData(*this); }

std::shared_ptr<VEHTokenObject> VEHTokenObject::unarchive(std::string_view bytes) {
    return veh_archiving::unarchive<VEHTokenObject>(bytes);
}
