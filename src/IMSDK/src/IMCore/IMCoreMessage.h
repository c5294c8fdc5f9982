#pragma once
// A core message: the record between the engine's managers and the chain. A
// type number (IMCoreNotifyType), a content dictionary with the keys of
// IMCoreKeys.h, a process-unique `seq` (one counter for the process, advanced
// atomically before use, so the first core message has 1) and the request
// packet the chain built for it.
//
// The content is shared by everyone who holds the message: the chain adds the
// answer's keys to the same object the sender made. The typed setters store
// each value with its key's kind.
//
// Thread safety: any thread; the content and the packet are guarded by the
// message's lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "IMSDK/src/IMCore/IMCoreKeys.h"
#include "plat/Object.h"
#include "plat/Value.h"

class IMOutPacketProtobuf;

class IMCoreMessage : public plat::Object {
public:
    static std::shared_ptr<IMCoreMessage> initWithType(std::int64_t notifyType);

    std::string className() const override { return "IMCoreMessage"; }
    std::string description() const override;

    std::int64_t notifyType() const { return notifyType_; }
    std::int32_t seq() const { return seq_; }

    /// A copy of the content.
    plat::Dictionary content() const;
    void setContent(plat::Dictionary content);
    /// Adds (replaces) every entry of `entries`.
    void addContent(const plat::Dictionary& entries);
    plat::Value valueForKey(std::string_view key) const;
    void setValue(std::string_view key, plat::Value value);
    bool hasKey(std::string_view key) const;

    // Typed access.
    void setU64(std::string_view key, std::uint64_t value) {
        setValue(key, plat::Value(static_cast<std::int64_t>(value)));
    }
    void setI64(std::string_view key, std::int64_t value) { setValue(key, plat::Value(value)); }
    void setI32(std::string_view key, std::int32_t value) { setValue(key, plat::Value(value)); }
    void setU32(std::string_view key, std::uint32_t value) { setValue(key, plat::Value(value)); }
    void setBool(std::string_view key, bool value) { setValue(key, plat::Value(value)); }
    void setText(std::string_view key, std::string value) { setValue(key, plat::Value(std::move(value))); }
    void setData(std::string_view key, plat::Data value) { setValue(key, plat::Value(std::move(value))); }
    void setArray(std::string_view key, plat::Array value) { setValue(key, plat::Value(std::move(value))); }

    /// The 64 bits of an Integer value as unsigned; a Double or a decimal text
    /// converted; 0 otherwise.
    static std::uint64_t unsignedValue(const plat::Value& value);
    std::uint64_t u64(std::string_view key) const { return unsignedValue(valueForKey(key)); }
    std::int64_t i64(std::string_view key) const { return valueForKey(key).asInt(); }

    std::shared_ptr<IMOutPacketProtobuf> packet() const;
    void setPacket(std::shared_ptr<IMOutPacketProtobuf> packet);

    /// The next value of the process's counter (for tests of the counter).
    static std::int32_t peekNextSeq();

private:
    IMCoreMessage(std::int64_t notifyType, std::int32_t seq) : notifyType_(notifyType), seq_(seq) {}

    const std::int64_t notifyType_;
    const std::int32_t seq_;
    mutable std::mutex mutex_;  // guards the fields below
    plat::Dictionary content_;
    std::shared_ptr<IMOutPacketProtobuf> packet_;
};

using IMCoreMessagePtr = std::shared_ptr<IMCoreMessage>;
