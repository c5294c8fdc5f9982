#include "IMSDK/src/IMCore/IMProtocolCipher.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "IMSDK/src/IMCore/IMPacketSettings.h"
#include "plat/Aes.h"
#include "plat/Base64.h"
#include "plat/RsaKey.h"
#include "plat/Uuid.h"

namespace {

constexpr std::size_t kBlock = 16;

std::string paddedKey(std::string_view key, std::size_t length) {
    std::string bytes(key.substr(0, key.find('\0')));
    bytes.resize(std::max(bytes.size(), std::size_t{32}), '\0');
    return bytes.substr(0, length);
}

std::string toString(const plat::Data& data) { return std::string(data.begin(), data.end()); }

}  // namespace

std::string AES256Algorithm::aes256EcbEncryptBytes(std::string_view bytes, std::string_view key32) {
    auto sealed = plat::Aes::encryptECB(plat::ByteView(key32), plat::ByteView(bytes), plat::AesPadding::PKCS7);
    return sealed ? toString(*sealed) : std::string();
}

std::string AES256Algorithm::aes256EcbDecryptBytes(std::string_view bytes, std::string_view key32) {
    const std::size_t whole = bytes.size() - bytes.size() % kBlock;
    if (whole == 0) return {};
    auto opened =
        plat::Aes::decryptECB(plat::ByteView(key32), plat::ByteView(bytes.substr(0, whole)), plat::AesPadding::None);
    if (!opened) return {};
    std::string plain = toString(*opened);
    const auto pad = static_cast<unsigned char>(plain.back());
    bool valid = pad >= 1 && pad <= kBlock;
    for (std::size_t i = 0; valid && i < pad; ++i) {
        valid = static_cast<unsigned char>(plain[plain.size() - 1 - i]) == pad;
    }
    plain.resize(valid ? plain.size() - pad : plain.size() - kBlock);
    return plain;
}

std::optional<std::string> AES256Algorithm::encrypt(const std::optional<std::string>& bytes,
                                                    const std::optional<std::string>& key) {
    if (!bytes || !key) return std::nullopt;
    return aes256EcbEncryptBytes(*bytes, paddedKey(*key, 32));
}

std::optional<std::string> AES256Algorithm::decrypt(const std::optional<std::string>& bytes,
                                                    const std::optional<std::string>& key) {
    if (!bytes || !key) return std::nullopt;
    return aes256EcbDecryptBytes(*bytes, paddedKey(*key, 32));
}

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

std::uint32_t mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p, std::uint32_t e,
                 const std::uint32_t* k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void xxteaEncode(std::vector<std::uint32_t>& v, const std::uint32_t* k) {
    const std::size_t n = v.size();
    if (n < 2) return;
    std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n);
    std::uint32_t sum = 0, z = v[n - 1], y;
    do {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    } while (--rounds);
}

void xxteaDecode(std::vector<std::uint32_t>& v, const std::uint32_t* k) {
    const std::size_t n = v.size();
    if (n < 2) return;
    std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n);
    std::uint32_t sum = rounds * kDelta, y = v[0], z;
    do {
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    } while (--rounds);
}

std::uint32_t readWord(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void xxteaKey(std::string_view key, std::uint32_t* words) {
    const std::string bytes = paddedKey(key, 16);
    for (int i = 0; i < 4; ++i) words[i] = readWord(reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i);
}

std::string writeWords(const std::vector<std::uint32_t>& words, std::size_t length) {
    std::string out(words.size() * 4, '\0');
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<char>((words[i] >> (8 * b)) & 0xFF);
    }
    out.resize(std::min(length, out.size()));
    return out;
}

}  // namespace

std::optional<std::string> XXTea::encrypt(const std::optional<std::string>& bytes,
                                          const std::optional<std::string>& key) {
    if (!bytes || !key) return std::nullopt;
    const std::size_t n = bytes->size();
    if (n > UINT32_MAX - 16) return std::string();
    const std::size_t blocks = (n + 7) / 8;
    std::string padded = *bytes;
    padded.resize(blocks * 8, '\0');
    std::vector<std::uint32_t> words(blocks * 2 + 2, 0);
    for (std::size_t i = 0; i < blocks * 2; ++i) {
        words[i] = readWord(reinterpret_cast<const unsigned char*>(padded.data()) + 4 * i);
    }
    words[blocks * 2] = static_cast<std::uint32_t>(n);
    std::uint32_t k[4];
    xxteaKey(*key, k);
    xxteaEncode(words, k);
    return writeWords(words, words.size() * 4);
}

std::optional<std::string> XXTea::decrypt(const std::optional<std::string>& bytes,
                                          const std::optional<std::string>& key) {
    if (!bytes || !key) return std::nullopt;
    const std::size_t m = bytes->size();
    if (m == 0 || m % 8 != 0) return std::string();
    std::vector<std::uint32_t> words(m / 4);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = readWord(reinterpret_cast<const unsigned char*>(bytes->data()) + 4 * i);
    }
    std::uint32_t k[4];
    xxteaKey(*key, k);
    xxteaDecode(words, k);
    // The length word is signed on the wire; a negative one or one beyond the
    // deciphered data words is no framed ciphertext.
    const auto length = static_cast<std::int32_t>(words[words.size() - 2]);
    const std::size_t available = 4 * (words.size() - 2);
    if (length < 0 || static_cast<std::size_t>(length) > available) return std::string();
    words.resize(words.size() - 2);
    return writeWords(words, static_cast<std::size_t>(length));
}

std::string RSAAlgorithm::encryptWithModulus(std::string_view bytes, std::string_view decimalModulus) {
    static std::mutex lock;
    static std::string cachedModulus;
    static std::optional<plat::RsaKey> cachedKey;
    std::optional<plat::RsaKey> key;
    {
        std::lock_guard guard(lock);
        if (cachedModulus != decimalModulus || !cachedKey) {
            auto made = plat::RsaKey::fromDecimalModulus(decimalModulus, 65537);
            cachedModulus = std::string(decimalModulus);
            cachedKey = made ? std::optional<plat::RsaKey>(*made) : std::nullopt;
        }
        key = cachedKey;
    }
    if (!key || bytes.size() > key->maxPlaintextLength()) return {};
    auto sealed = key->encrypt(plat::ByteView(bytes));
    if (!sealed) return {};
    return plat::base64Encode(plat::ByteView(*sealed));
}

std::string RSAAlgorithm::encrypt(std::string_view bytes) {
    return encryptWithModulus(bytes, IMPacketSettings::current().rsaModulus);
}

std::string UUIDAlgorithm::generateUUID16() {
    const std::string text = plat::Uuid::randomString();
    return text.size() < 17 ? IMPacketSettings::current().fallbackKey16 : text.substr(0, 16);
}

std::string UUIDAlgorithm::generateUUID32() {
    const std::string text = plat::Uuid::randomString();
    return text.size() < 33 ? IMPacketSettings::current().fallbackKey32 : text.substr(0, 32);
}
