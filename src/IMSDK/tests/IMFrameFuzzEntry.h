#pragma once
// One entry point for hostile byte streams through the frame cutter and the
// packet parser, shared by the fuzz target and the corpus replay test. The
// first input byte picks the body cipher (none, XXTEA, AES-256) and seeds the
// split points; the rest is the stream, fed in chunks of 1 to 64 bytes. A
// framing error drops the buffer, as the connection does.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"
#include "IMSDK/src/IMCore/Protobuf/IMSocketBuffer.h"

namespace ims::fuzz {

inline constexpr const char* kFuzzKey = "A17C4E02-5B9D-4F36-8E21-7C0D94B5";

inline std::size_t feedFrames(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto& factory = IMOutPacketProtobufCreatManager::sharedManager();
    factory.resetForTesting();
    const std::uint8_t mode = data[0] % 3;
    factory.useLoginCipherForTesting(mode, mode == 0 ? std::nullopt : std::optional<std::string>(kFuzzKey));
    // A request with a known seq, so a response may decode its inner message.
    factory.creat_GetInboxMessage_REQUEST(0, 1);
    std::uint32_t state = data[0] * 2654435761u + 1;
    std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t packets = 0;
    auto buffer = std::make_unique<IMSocketBuffer>(1u << 20);
    while (!stream.empty()) {
        state = state * 1103515245u + 12345u;
        const std::size_t chunk = std::min<std::size_t>(stream.size(), 1 + (state >> 16) % 64);
        std::optional<plat::Error> error;
        packets += buffer->processData(stream.substr(0, chunk), &error).size();
        stream.remove_prefix(chunk);
        if (error && error->code() != 5000) buffer = std::make_unique<IMSocketBuffer>(1u << 20);
    }
    return packets;
}

}  // namespace ims::fuzz
