#include "account-client/VEHTokenObject.h"

namespace {

plat::Value optionalText(const std::optional<std::string>& text) { return text ? plat::Value(*text) : plat::Value(); }

std::optional<std::string> decodedText(const plat::KeyedUnarchiver& coder, const std::string& key) {
    plat::Value value = coder.decodeObject(key);
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

}  // namespace

void VEHTokenObject::encodeWithCoder(plat::KeyedArchiver& coder) const {
    coder.encodeInteger("clientID", clientID_);
    coder.encodeObject("accessToken", optionalText(accessToken_));
    coder.encodeObject("refreshToken", optionalText(refreshToken_));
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

std::optional<std::string> VEHTokenObject::archivedData() const {
    plat::KeyedArchiver coder(kClassName);
    encodeWithCoder(coder);
    auto data = coder.archivedData();
    return data ? std::optional<std::string>(std::move(*data)) : std::nullopt;
}

std::shared_ptr<VEHTokenObject> VEHTokenObject::unarchive(std::string_view bytes) {
    auto coder = plat::KeyedUnarchiver::initForReadingWithData(bytes);
    if (!coder || coder->className() != kClassName) return nullptr;
    return initWithCoder(*coder);
}
