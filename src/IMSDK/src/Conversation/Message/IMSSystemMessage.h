#pragma once
// A system notification (kind 7): a JSON object from the server or from the
// engine itself. Its content is the body alone; `ext` says what happened
// ("notifyType") and how the screens treat it ("isReload", "isShow").

#include <optional>

#include "IMSDK/src/Conversation/Message/IMSMessage.h"

class IMSSystemMessage : public IMSMessage {
public:
    IMSSystemMessage() { setMessageType(7); }
    std::string className() const override { return "IMSSystemMessage"; }
    std::shared_ptr<IMSMessage> newOfSameClass() const override { return std::make_shared<IMSSystemMessage>(); }

    // Keeps the body as the content and the received "Content-Type" (none when
    // the header has none), so that the receiving path can decide on events.
    bool parseHeader(const IMSContentHeader& header, const std::string& body, const std::string& content) override;

    // The content parsed as a JSON object, anew on every call; none when it is not one.
    std::optional<plat::Dictionary> sysInfoDictionary() const;
    std::int64_t notifyType() const;
    bool isNeedReload() const;
    bool isHistory() const { return isHistory_; }
    void setIsHistory(bool value) { isHistory_ = value; }

private:
    bool isHistory_ = false;
};

// A message of a kind this client does not know (kind 0): it keeps the whole
// content text.
class IMSUnknownMessage : public IMSMessage {
public:
    IMSUnknownMessage() { setMessageType(0); }
    std::string className() const override { return "IMSUnknownMessage"; }
    std::shared_ptr<IMSMessage> newOfSameClass() const override { return std::make_shared<IMSUnknownMessage>(); }
    bool parseHeader(const IMSContentHeader& header, const std::string& body, const std::string& content) override;
};
