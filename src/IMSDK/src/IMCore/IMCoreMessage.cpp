#include "IMSDK/src/IMCore/IMCoreMessage.h"

#include <atomic>
#include <cstdlib>

#include "plat/Format.h"

namespace {

std::atomic<std::int32_t> gSeq{0};

}  // namespace

std::shared_ptr<IMCoreMessage> IMCoreMessage::initWithType(std::int64_t notifyType) {
    const std::int32_t seq = gSeq.fetch_add(1, std::memory_order_relaxed) + 1;
    return std::shared_ptr<IMCoreMessage>(new IMCoreMessage(notifyType, seq));
}

std::int32_t IMCoreMessage::peekNextSeq() { return gSeq.load() + 1; }

std::string IMCoreMessage::description() const {
    return plat::format("<IMCoreMessage type=%lld seq=%d content=%@>", static_cast<long long>(notifyType_), seq_,
                        plat::Value(content()));
}

plat::Dictionary IMCoreMessage::content() const {
    std::lock_guard lock(mutex_);
    return content_;
}

void IMCoreMessage::setContent(plat::Dictionary content) {
    std::lock_guard lock(mutex_);
    content_ = std::move(content);
}

void IMCoreMessage::addContent(const plat::Dictionary& entries) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : entries) content_.set(key, value);
}

plat::Value IMCoreMessage::valueForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return content_.get(key);
}

void IMCoreMessage::setValue(std::string_view key, plat::Value value) {
    std::lock_guard lock(mutex_);
    content_.set(std::string(key), std::move(value));
}

bool IMCoreMessage::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return !content_.get(key).isNil();
}

std::uint64_t IMCoreMessage::unsignedValue(const plat::Value& value) {
    if (const auto* integer = value.getInteger()) return static_cast<std::uint64_t>(*integer);
    if (const auto* d = value.getDouble()) return *d <= 0 ? 0 : static_cast<std::uint64_t>(*d);
    if (const auto* text = value.getString()) return std::strtoull(text->c_str(), nullptr, 10);
    if (const auto* b = value.getBool()) return *b ? 1 : 0;
    return 0;
}

std::shared_ptr<IMOutPacketProtobuf> IMCoreMessage::packet() const {
    std::lock_guard lock(mutex_);
    return packet_;
}

void IMCoreMessage::setPacket(std::shared_ptr<IMOutPacketProtobuf> packet) {
    std::lock_guard lock(mutex_);
    packet_ = std::move(packet);
}
