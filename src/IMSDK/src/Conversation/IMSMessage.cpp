#include "IMSDK/src/Conversation/IMSMessage.h"

#define IMS_LOCKED_GETTER(type, name, field) \
  type IMSMessage::name() const {           \
    std::lock_guard lock(mutex_);           \
    return field;                           \
  }

IMS_LOCKED_GETTER(std::string, conversationId, conversationId_)
IMS_LOCKED_GETTER(std::uint64_t, dbId, dbId_)
IMS_LOCKED_GETTER(std::int64_t, messageType, messageType_)
IMS_LOCKED_GETTER(std::string, messageKey, messageKey_)
IMS_LOCKED_GETTER(std::shared_ptr<plat::Object>, messageDbIdCache, messageDbIdCache_)
IMS_LOCKED_GETTER(std::shared_ptr<IMMessageDispatcher>, dispatcher, dispatcher_.lock())
IMS_LOCKED_GETTER(std::shared_ptr<plat::Object>, authSessionDic, authSessionDic_)

#undef IMS_LOCKED_GETTER

void IMSMessage::setConversationId(std::string id) {
  std::lock_guard lock(mutex_);
  conversationId_ = std::move(id);
}
void IMSMessage::setDbId(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  dbId_ = id;
}
void IMSMessage::setMessageType(std::int64_t type) {
  std::lock_guard lock(mutex_);
  messageType_ = type;
}
void IMSMessage::setMessageKey(std::string key) {
  std::lock_guard lock(mutex_);
  messageKey_ = std::move(key);
}
void IMSMessage::setMessageDbIdCache(std::shared_ptr<plat::Object> cache) {
  std::lock_guard lock(mutex_);
  messageDbIdCache_ = std::move(cache);
}
void IMSMessage::setDispatcher(const std::shared_ptr<IMMessageDispatcher>& dispatcher) {
  std::lock_guard lock(mutex_);
  dispatcher_ = dispatcher;
}
void IMSMessage::setAuthSessionDic(std::shared_ptr<plat::Object> sessions) {
  std::lock_guard lock(mutex_);
  authSessionDic_ = std::move(sessions);
}

plat::Dictionary IMSSystemMessage::ext() const {
  std::lock_guard lock(extMutex_);
  return ext_;
}

void IMSSystemMessage::setExt(plat::Dictionary ext) {
  std::lock_guard lock(extMutex_);
  ext_ = std::move(ext);
}
