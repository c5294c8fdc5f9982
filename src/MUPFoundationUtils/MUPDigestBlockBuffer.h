#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Cuts a stream of bytes into whole blocks for a block digest: bytes are
// collected until a block of N is full, which is then handed on.
template <std::size_t N>
class MUPDigestBlockBuffer {
public:
    // Adds bytes; calls `onBlock(const std::uint8_t* block)` for every full block.
    template <class OnBlock>
    void feed(const void* bytes, std::size_t length, OnBlock&& onBlock) {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        while (length > 0) {
            const std::size_t take = std::min(length, N - buffered_);
            std::memcpy(buffer_.data() + buffered_, p, take);
            buffered_ += take;
            p += take;
            length -= take;
            if (buffered_ == N) {
                onBlock(buffer_.data());
                buffered_ = 0;
            }
        }
    }

    // Bytes waiting for the rest of their block.
    std::size_t buffered() const { return buffered_; }

private:
    std::array<std::uint8_t, N> buffer_{};
    std::size_t buffered_ = 0;
};
