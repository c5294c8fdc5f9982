#pragma once
// A message of the message store as the engine's dispatcher sees it: its
// conversation, database id and type, and the links the dispatcher gives it
// (its key, the conversation's cache of live messages, the dispatcher and the
// content-service session cache). The message store builds on it.
//
// Thread safety: the fields are guarded by the message's lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class IMMessageDispatcher;

class IMSMessage : public plat::Object {
 public:
  std::string className() const override { return "IMSMessage"; }

  std::string conversationId() const;
  void setConversationId(std::string id);
  std::uint64_t dbId() const;
  void setDbId(std::uint64_t id);
  std::int64_t messageType() const;
  void setMessageType(std::int64_t type);

  std::string messageKey() const;
  void setMessageKey(std::string key);
  std::shared_ptr<plat::Object> messageDbIdCache() const;
  void setMessageDbIdCache(std::shared_ptr<plat::Object> cache);
  std::shared_ptr<IMMessageDispatcher> dispatcher() const;
  void setDispatcher(const std::shared_ptr<IMMessageDispatcher>& dispatcher);
  std::shared_ptr<plat::Object> authSessionDic() const;
  void setAuthSessionDic(std::shared_ptr<plat::Object> sessions);

 private:
  mutable std::mutex mutex_;  // guards the fields below
  std::string conversationId_;
  std::uint64_t dbId_ = 0;
  std::int64_t messageType_ = 0;
  std::string messageKey_;
  std::shared_ptr<plat::Object> messageDbIdCache_;
  std::weak_ptr<IMMessageDispatcher> dispatcher_;
  std::shared_ptr<plat::Object> authSessionDic_;
};

// A notice of the engine itself, delivered like a received message; its `ext`
// says what happened ("notifyType") and how the screens treat it ("isReload",
// "isShow").
class IMSSystemMessage : public IMSMessage {
 public:
  std::string className() const override { return "IMSSystemMessage"; }

  plat::Dictionary ext() const;
  void setExt(plat::Dictionary ext);

 private:
  mutable std::mutex extMutex_;
  plat::Dictionary ext_;
};

class IMSFile;
