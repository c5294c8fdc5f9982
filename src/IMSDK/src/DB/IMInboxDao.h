#pragma once
// The inbox ids that reached this device, with their arrival time in
// seconds, in the table "inbox" of the message database.
//
// Thread safety: any thread; each call blocks until its statement ran. Not
// to be called inside a turn of the same database queue's transaction.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "IMSDK/src/IMCore/IMCoreMessage.h"

class DataBaseManager;

struct IMSInboxMessage {
    std::uint64_t inbox_msgId = 0;
    std::uint64_t time = 0;
};

class IMInboxDB {
public:
    virtual ~IMInboxDB() = default;
    virtual bool inbox_addMessage(const IMCoreMessage& message) = 0;
    virtual bool inbox_isMessageExist(std::uint64_t inboxId) = 0;
    virtual bool inbox_deleteLessThanTime(std::uint64_t seconds) = 0;
    virtual bool inbox_deleteLessThanInboxId(std::uint64_t inboxId) = 0;
    virtual std::vector<IMSInboxMessage> inbox_getAllMessage() = 0;
    virtual std::optional<IMSInboxMessage> inbox_getInboxMessage(std::uint64_t inboxId) = 0;
};

class IMInboxDao : public IMInboxDB {
public:
    explicit IMInboxDao(std::shared_ptr<DataBaseManager> databaseSource = nullptr)
        : databaseSource_(std::move(databaseSource)) {}

    /// A process-wide store without a source (answers NO, nil or empty).
    static std::shared_ptr<IMInboxDao> instance();

    bool inbox_addMessage(const IMCoreMessage& message) override;
    bool inbox_isMessageExist(std::uint64_t inboxId) override;
    bool inbox_deleteLessThanTime(std::uint64_t seconds) override;
    bool inbox_deleteLessThanInboxId(std::uint64_t inboxId) override;
    std::vector<IMSInboxMessage> inbox_getAllMessage() override;
    std::optional<IMSInboxMessage> inbox_getInboxMessage(std::uint64_t inboxId) override;

    /// Seconds of a message time: the upper half of the engine's time key when
    /// the value is above 0xFFFFFFFF, else the value itself.
    static std::uint64_t secondsOfTime(std::uint64_t time) { return time > 0xFFFFFFFFull ? time >> 32 : time; }

    const std::shared_ptr<DataBaseManager>& databaseSource() const { return databaseSource_; }

private:
    std::shared_ptr<DataBaseManager> databaseSource_;
};
