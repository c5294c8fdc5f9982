#pragma once
// Messages that carry control information: events the client sends (kind 10,
// never stored) and custom control messages (kind 8) whose JSON "cmd" names
// their type.

#include <optional>
#include <utility>
#include <vector>

#include "IMSDK/src/Conversation/Message/IMSMessage.h"

// Header entries in the order they are written.
using IMSHeaderLines = std::vector<std::pair<std::string, std::string>>;

class IMSEventMessage : public IMSMessage {
public:
    IMSEventMessage() { setMessageType(10); }
    std::string className() const override { return "IMSEventMessage"; }
    std::shared_ptr<IMSMessage> newOfSameClass() const override { return std::make_shared<IMSEventMessage>(); }

    // Nothing when the name or the key is empty; sent status, read.
    static std::shared_ptr<IMSEventMessage> messageWithName(const std::string& name, const std::string& key);
    // Nothing for no entries, an empty body, or a header that cannot be written
    // (see encodeMessageWithHeader); new status, read.
    static std::shared_ptr<IMSEventMessage> messageWithHeader(const IMSHeaderLines& header, const std::string& body);
    // "Content-Type:event/xml", the empty line, and an `event` element holding
    // `name` and `eventkey`. The texts are element content: "&amp;" stands for
    // one ampersand.
    static std::string encodeMessageWithName(const std::string& name, const std::string& key);
    // "name:value" lines joined by CR LF in the given order, CR LF CR LF, the
    // body. Nothing when a name or value holds CR or LF, or a name holds ":",
    // since such entries would add header lines of their own.
    static std::optional<std::string> encodeMessageWithHeader(const IMSHeaderLines& header, const std::string& body);

    const std::string& eventName() const { return eventName_; }
    void setEventName(std::string name) { eventName_ = std::move(name); }
    const std::string& eventKey() const { return eventKey_; }
    void setEventKey(std::string key) { eventKey_ = std::move(key); }

private:
    std::string eventName_;
    std::string eventKey_;
};

class IMSCustomMessage : public IMSMessage {
public:
    IMSCustomMessage() { setMessageType(8); }
    std::string className() const override { return "IMSCustomMessage"; }
    std::shared_ptr<IMSMessage> newOfSameClass() const override { return std::make_shared<IMSCustomMessage>(); }

    // Nothing when the type is empty. The body holds only {"cmd": type}; the
    // content goes to `customContent`.
    static std::shared_ptr<IMSCustomMessage> messageWithType(const std::string& type, const std::string& content);
    // Nothing when the content type is empty or the dictionary cannot be written as JSON.
    static std::shared_ptr<IMSCustomMessage> messageWithContentType(const std::string& contentType,
                                                                    const plat::Dictionary& content);
    static std::string encodeMessageWithType(const std::string& type, const std::string& content);
    static std::optional<std::string> encodeMessageWithContentType(const std::string& contentType,
                                                                   const plat::Dictionary& content);

    bool parseHeader(const IMSContentHeader& header, const std::string& body, const std::string& content) override;

    // Unset (nullopt) when the body has no "cmd".
    const std::optional<std::string>& customType() const { return customType_; }
    void setCustomType(std::optional<std::string> type) { customType_ = std::move(type); }
    const std::string& customContent() const { return customContent_; }
    void setCustomContent(std::string content) { customContent_ = std::move(content); }

private:
    std::optional<std::string> customType_;
    std::string customContent_;
};
