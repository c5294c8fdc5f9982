#include "MUPFoundationUtils/MUPMD4.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t rotl(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }
constexpr std::uint32_t f(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
constexpr std::uint32_t g(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (x & z) | (y & z); }
constexpr std::uint32_t h(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }

}  // namespace

void MUPMD4::transform(const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = std::uint32_t(block[i * 4]) | std::uint32_t(block[i * 4 + 1]) << 8 |
               std::uint32_t(block[i * 4 + 2]) << 16 | std::uint32_t(block[i * 4 + 3]) << 24;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

    // Round 1: [abcd k s] a = (a + F(b,c,d) + X[k]) <<< s
    static constexpr int kS1[4] = {3, 7, 11, 19};
    for (int i = 0; i < 16; i += 4) {
        a = rotl(a + f(b, c, d) + x[i], kS1[0]);
        d = rotl(d + f(a, b, c) + x[i + 1], kS1[1]);
        c = rotl(c + f(d, a, b) + x[i + 2], kS1[2]);
        b = rotl(b + f(c, d, a) + x[i + 3], kS1[3]);
    }
    // Round 2: a = (a + G(b,c,d) + X[k] + 5A827999) <<< s, k = column order.
    static constexpr int kS2[4] = {3, 5, 9, 13};
    constexpr std::uint32_t k2 = 0x5a827999u;
    for (int i = 0; i < 4; ++i) {
        a = rotl(a + g(b, c, d) + x[i] + k2, kS2[0]);
        d = rotl(d + g(a, b, c) + x[i + 4] + k2, kS2[1]);
        c = rotl(c + g(d, a, b) + x[i + 8] + k2, kS2[2]);
        b = rotl(b + g(c, d, a) + x[i + 12] + k2, kS2[3]);
    }
    // Round 3: a = (a + H(b,c,d) + X[k] + 6ED9EBA1) <<< s, k in bit-reversed order.
    static constexpr int kS3[4] = {3, 9, 11, 15};
    static constexpr int kOrder3[4] = {0, 2, 1, 3};
    constexpr std::uint32_t k3 = 0x6ed9eba1u;
    for (int i : kOrder3) {
        a = rotl(a + h(b, c, d) + x[i] + k3, kS3[0]);
        d = rotl(d + h(a, b, c) + x[i + 8] + k3, kS3[1]);
        c = rotl(c + h(d, a, b) + x[i + 4] + k3, kS3[2]);
        b = rotl(b + h(c, d, a) + x[i + 12] + k3, kS3[3]);
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void MUPMD4::update(const void* bytes, std::size_t length) {
    totalLength_ += length;
    blocks_.feed(bytes, length, [this](const std::uint8_t* block) { transform(block); });
}

MUPMD4::Digest MUPMD4::finish() {
    const std::uint64_t bitLength = totalLength_ * 8;
    // One 0x80 byte, zeros up to 56 mod 64, then the bit length little-endian.
    std::uint8_t padding[kBlockLength + 8] = {0x80};
    const std::size_t padLength = blocks_.buffered() < 56 ? 56 - blocks_.buffered() : 120 - blocks_.buffered();
    update(padding, padLength);
    std::uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<std::uint8_t>(bitLength >> (8 * i));
    update(lengthBytes, sizeof lengthBytes);

    Digest out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<std::uint8_t>(state_[i] >> (8 * j));
    }
    *this = MUPMD4();
    return out;
}

MUPMD4::Digest MUPMD4::digest(const void* bytes, std::size_t length) {
    MUPMD4 md;
    md.update(bytes, length);
    return md.finish();
}
