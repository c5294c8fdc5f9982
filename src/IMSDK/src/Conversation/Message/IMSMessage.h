#pragma once
// The base of every message of the messaging engine. A message carries its
// content as one text: header lines "name:value" separated by CR LF, an empty
// line, and a body whose form depends on the kind. Every other field is
// derived from it when it is parsed or set by the engine.
//
// Thread safety: the links the dispatcher gives a message (its key, cache,
// dispatcher and sessions) are guarded by the message's lock; the other
// fields are changed on the engine's serial queues only and handed to the
// screens after the engine announces the message on the main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class IMMessageDispatcher;
class IMCoreMessage;
class IMSURI;

// The header of a content text: names to values, a name at most once.
using IMSContentHeader = std::map<std::string, std::string>;

class IMSMessage : public plat::Object {
public:
    IMSMessage();
    std::string className() const override { return "IMSMessage"; }

    // Content text --------------------------------------------------------------
    // The header before the first CR LF CR LF; empty when there is none.
    static IMSContentHeader headerFromContent(const std::string& content);
    // The text after the first CR LF CR LF; "" when there is none.
    static std::string bodyFromContent(const std::string& content);
    // The header lines "name:value" CR LF, one more CR LF, then the body.
    static std::string buildContent(const IMSContentHeader& header, const std::string& body);

    // Fills the message from a parsed content text. The base stores the header
    // and answers yes; a kind checks and reads its body, sets its fields, then
    // calls the base last and answers no when the body is not of its form.
    virtual bool parseHeader(const IMSContentHeader& header, const std::string& body, const std::string& content);
    // A new message of this class filled only from this message's content text.
    std::shared_ptr<IMSMessage> cloneMessage() const;
    // A new, empty message of this message's class.
    virtual std::shared_ptr<IMSMessage> newOfSameClass() const { return std::make_shared<IMSMessage>(); }

    // Equal: same object, or the other is of this class or a subclass with the
    // same conversation id and row id.
    bool isEqual(const plat::Object& other) const override;
    std::size_t hash() const override;
    bool isEqualToMessage(const std::shared_ptr<IMSMessage>& other) const;

    // The "Content-At" header entry; an empty value removes it.
    std::string atIds() const;
    void setAtIds(const std::string& ids);

    // Fields ----------------------------------------------------------------------
    std::string conversationId() const;
    void setConversationId(std::string id);
    std::shared_ptr<IMSURI> sender() const { return sender_; }
    void setSender(std::shared_ptr<IMSURI> sender) { sender_ = std::move(sender); }
    const std::string& content() const { return content_; }
    void setContent(std::string content) { content_ = std::move(content); }
    std::uint64_t time() const { return time_; }
    void setTime(std::uint64_t time) { time_ = time; }
    bool isRead() const { return isRead_; }
    void setIsRead(bool value) { isRead_ = value; }
    bool isRecall() const { return isRecall_; }
    void setIsRecall(bool value) { isRecall_ = value; }
    std::uint64_t msgId() const { return msgId_; }
    void setMsgId(std::uint64_t id) { msgId_ = id; }
    std::int64_t status() const { return status_; }
    void setStatus(std::int64_t status) { status_ = status; }
    const plat::Dictionary& ext() const { return ext_; }
    plat::Dictionary& mutableExt() { return ext_; }
    void setExt(plat::Dictionary ext) { ext_ = std::move(ext); }
    plat::Dictionary& ex() { return ex_; }
    std::int64_t messageType() const;
    void setMessageType(std::int64_t type);
    const std::string& replaceId() const { return replaceId_; }
    void setReplaceId(std::string id) { replaceId_ = std::move(id); }
    bool replaceTime() const { return replaceTime_; }
    void setReplaceTime(bool value) { replaceTime_ = value; }
    std::int64_t entityGroupType() const { return entityGroupType_; }
    void setEntityGroupType(std::int64_t type) { entityGroupType_ = type; }
    bool isAck() const { return isAck_; }
    void setIsAck(bool value) { isAck_ = value; }
    bool isListen() const { return isListen_; }
    void setIsListen(bool value) { isListen_ = value; }
    std::uint64_t dbId() const;
    void setDbId(std::uint64_t id);
    std::uint64_t inbox_msgId() const { return inboxMsgId_; }
    void setInbox_msgId(std::uint64_t id) { inboxMsgId_ = id; }
    std::string messageKey() const;
    void setMessageKey(std::string key);
    std::shared_ptr<plat::Object> authSessionDic() const;
    void setAuthSessionDic(std::shared_ptr<plat::Object> sessions);
    std::shared_ptr<plat::Object> authGroupSessionDic() const;
    void setAuthGroupSessionDic(std::shared_ptr<plat::Object> sessions);
    std::shared_ptr<IMMessageDispatcher> dispatcher() const;
    void setDispatcher(const std::shared_ptr<IMMessageDispatcher>& dispatcher);
    std::shared_ptr<plat::Object> messageDbIdCache() const;
    void setMessageDbIdCache(std::shared_ptr<plat::Object> cache);
    std::shared_ptr<IMCoreMessage> coreMessage() const { return coreMessage_; }
    void setCoreMessage(std::shared_ptr<IMCoreMessage> message) { coreMessage_ = std::move(message); }
    const std::string& contentType() const { return contentType_; }
    void setContentType(std::string type) { contentType_ = std::move(type); }
    const IMSContentHeader& header() const { return header_; }
    IMSContentHeader& mutableHeader() { return header_; }
    void setHeader(IMSContentHeader header) { header_ = std::move(header); }

private:
    mutable std::mutex mutex_;  // guards the fields below it up to the blank line
    std::string conversationId_;
    std::uint64_t dbId_ = 0;
    std::int64_t messageType_ = 0;
    std::string messageKey_;
    std::shared_ptr<plat::Object> messageDbIdCache_;
    std::weak_ptr<IMMessageDispatcher> dispatcher_;
    std::shared_ptr<plat::Object> authSessionDic_;
    std::shared_ptr<plat::Object> authGroupSessionDic_;

    std::shared_ptr<IMSURI> sender_;
    std::string content_;
    std::uint64_t time_ = 0;
    bool isRead_ = false;
    bool isRecall_ = false;
    std::uint64_t msgId_ = 0;
    std::int64_t status_ = 1;
    plat::Dictionary ext_;
    plat::Dictionary ex_;
    std::string replaceId_;
    bool replaceTime_ = true;
    std::int64_t entityGroupType_ = 0;
    bool isAck_ = false;
    bool isListen_ = false;
    std::uint64_t inboxMsgId_ = 0;
    std::shared_ptr<IMCoreMessage> coreMessage_;
    std::string contentType_;
    IMSContentHeader header_;
};

// The text with its character references decoded: "&amp;", "&quot;", "&lt;",
// "&gt;" and numeric references "&#N;" / "&#xH;". A reference that is not one
// of these, or a number that is no Unicode scalar value, is copied unchanged.
std::string stringByDecodingHTMLEntities(const std::string& text);

// Registers the message classes of this folder with the class registry.
void registerIMSMessageClasses();
// Registers them once per process (the factory and the first message do).
void ensureIMSMessageClassesRegistered();
