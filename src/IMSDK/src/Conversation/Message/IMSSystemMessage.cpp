#include "IMSDK/src/Conversation/Message/IMSSystemMessage.h"

#include <charconv>

#include "plat/Json.h"

bool IMSSystemMessage::parseHeader(const IMSContentHeader& header, const std::string& body,
                                   const std::string& content) {
    setContent(body);
    setMessageType(7);
    auto type = header.find("Content-Type");
    setContentType(type == header.end() ? std::string() : type->second);
    return IMSMessage::parseHeader(header, body, content);
}

std::optional<plat::Dictionary> IMSSystemMessage::sysInfoDictionary() const {
    auto parsed = plat::Json::parse(content());
    if (!parsed || !parsed->isDictionary()) return std::nullopt;
    return parsed->asDictionary();
}

std::int64_t IMSSystemMessage::notifyType() const {
    const plat::Value& value = ext().get("notifyType");
    if (value.isInteger() || value.isDouble()) return value.asInt();
    if (value.isString()) {
        const std::string text = value.asString();
        std::int64_t number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        return error == std::errc() ? number : 0;
    }
    return 0;
}

bool IMSSystemMessage::isNeedReload() const {
    const plat::Value& value = ext().get("isReload");
    if (value.isBool()) return value.asBool();
    if (value.isInteger() || value.isDouble()) return value.asInt() != 0;
    if (value.isString()) return value.asString() == "1" || value.asString() == "true";
    return false;
}

bool IMSUnknownMessage::parseHeader(const IMSContentHeader& header, const std::string& body,
                                    const std::string& content) {
    setContent(content);
    setMessageType(0);
    return IMSMessage::parseHeader(header, body, content);
}
