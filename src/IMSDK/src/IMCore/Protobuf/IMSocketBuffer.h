#pragma once
// Cuts the frames of one connection's byte stream, decrypts each body with the
// login's cipher and parses it into received packets. The buffer keeps an
// offset to its first unread byte and compacts itself, so a chunk of k frames
// costs no k copies of its tail; a header alone never allocates, and a body
// longer than the configured limit is a framing error (5001) before anything
// is allocated for it.
//
// Thread safety: one connection's socket queue.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "IMSDK/src/IMCore/Protobuf/IMPacketRecords.h"

class IMSocketBuffer {
public:
    IMSocketBuffer();
    explicit IMSocketBuffer(std::uint64_t maxBodySize);

    /// The packets of every frame the chunk completes, in stream order. On a
    /// failure `error` receives 5000 (a body did not decrypt; processing goes
    /// on), 5001 (bad magic or an oversized body; processing stops) or 5002.
    IMReceivedPackets processData(std::string_view chunk, std::optional<plat::Error>* error);
    bool preProcess(IMInPacketProtobuf& packet, std::optional<plat::Error>* error);

    /// The bytes not yet consumed.
    std::string_view buffer() const { return std::string_view(buffer_).substr(offset_); }

private:
    void compact();
    std::string buffer_;
    std::size_t offset_ = 0;
    std::uint64_t maxBodySize_;
};
