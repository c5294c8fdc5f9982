#include "IMSDK/src/Conversation/Message/IMSEventMessage.h"

#include <libxml/tree.h>

#include "plat/Json.h"

namespace {

std::optional<std::string> prettyJson(const plat::Value& value) {
    plat::JsonWriteOptions options;
    options.prettyPrinted = true;
    auto text = plat::Json::write(value, options);
    if (!text) return std::nullopt;
    return text.value();
}

}  // namespace

std::string IMSEventMessage::encodeMessageWithName(const std::string& name, const std::string& key) {
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "event");
    xmlDocSetRootElement(doc, root);
    xmlNewChild(root, nullptr, BAD_CAST "name", BAD_CAST name.c_str());
    xmlNewChild(root, nullptr, BAD_CAST "eventkey", BAD_CAST key.c_str());
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &buffer, &size);
    std::string xml(reinterpret_cast<const char*>(buffer), buffer ? static_cast<std::size_t>(size) : 0);
    xmlFree(buffer);
    xmlFreeDoc(doc);
    return "Content-Type:event/xml\r\n\r\n" + xml;
}

std::optional<std::string> IMSEventMessage::encodeMessageWithHeader(const IMSHeaderLines& header,
                                                                    const std::string& body) {
    std::string text;
    for (const auto& [name, value] : header) {
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
            return std::nullopt;
        }
        text.append(name).append(":").append(value).append("\r\n");
    }
    if (!text.empty()) text.resize(text.size() - 2);
    return text + "\r\n\r\n" + body;
}

std::shared_ptr<IMSEventMessage> IMSEventMessage::messageWithName(const std::string& name, const std::string& key) {
    if (name.empty() || key.empty()) return nullptr;
    auto message = std::make_shared<IMSEventMessage>();
    message->setEventName(name);
    message->setEventKey(key);
    message->setContent(encodeMessageWithName(name, key));
    message->setIsRead(true);
    message->setStatus(2);
    return message;
}

std::shared_ptr<IMSEventMessage> IMSEventMessage::messageWithHeader(const IMSHeaderLines& header,
                                                                    const std::string& body) {
    if (header.empty() || body.empty()) return nullptr;
    auto content = encodeMessageWithHeader(header, body);
    if (!content) return nullptr;
    auto message = std::make_shared<IMSEventMessage>();
    message->setContent(std::move(*content));
    message->setIsRead(true);
    message->setStatus(1);
    return message;
}

std::string IMSCustomMessage::encodeMessageWithType(const std::string& type, const std::string&) {
    auto json = prettyJson(plat::Value(plat::Dictionary{{"cmd", plat::Value(type)}}));
    return "Content-Type:ctl/json\r\n\r\n" + json.value_or("{}");
}

std::optional<std::string> IMSCustomMessage::encodeMessageWithContentType(const std::string& contentType,
                                                                          const plat::Dictionary& content) {
    auto json = prettyJson(plat::Value(content));
    if (!json) return std::nullopt;
    return "Content-Type:" + contentType + "\r\n\r\n" + *json;
}

std::shared_ptr<IMSCustomMessage> IMSCustomMessage::messageWithType(const std::string& type,
                                                                    const std::string& content) {
    if (type.empty()) return nullptr;
    auto message = std::make_shared<IMSCustomMessage>();
    message->setCustomContent(content);
    message->setCustomType(type);
    message->setContent(encodeMessageWithType(type, content));
    message->setIsRead(true);
    message->setStatus(2);
    return message;
}

std::shared_ptr<IMSCustomMessage> IMSCustomMessage::messageWithContentType(const std::string& contentType,
                                                                           const plat::Dictionary& content) {
    if (contentType.empty()) return nullptr;
    auto text = encodeMessageWithContentType(contentType, content);
    if (!text) return nullptr;
    auto message = std::make_shared<IMSCustomMessage>();
    message->setContentType(contentType);
    const plat::Value& cmd = content.get("cmd");
    if (cmd.isString()) message->setCustomType(cmd.asString());
    message->setContent(std::move(*text));
    message->setIsRead(true);
    message->setStatus(2);
    return message;
}

bool IMSCustomMessage::parseHeader(const IMSContentHeader& header, const std::string& body,
                                   const std::string& content) {
    setMessageType(8);
    setContent(content);
    auto type = header.find("Content-Type");
    setContentType(type == header.end() ? std::string() : type->second);
    customType_.reset();
    auto parsed = plat::Json::parse(body);
    if (parsed && parsed->isDictionary()) {
        const plat::Value& cmd = parsed->asDictionary().get("cmd");
        if (cmd.isString()) customType_ = cmd.asString();
    }
    customContent_ = body;
    return IMSMessage::parseHeader(header, body, content);
}
