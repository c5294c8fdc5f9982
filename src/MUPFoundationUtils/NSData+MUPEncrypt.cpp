#include "MUPFoundationUtils/NSData+MUPEncrypt.h"

#include "MUPFoundationUtils/MUPMD2.h"
#include "MUPFoundationUtils/MUPMD4.h"
#include "plat/Digest.h"
#include "plat/Hex.h"

namespace {

std::string digestString(plat::DigestAlgorithm algorithm, const plat::Data& data) {
    const auto digest = plat::Digest::compute(algorithm, plat::ByteView(data.data(), data.size()));
    return mup_stringFromDigest(digest.data(), static_cast<std::int32_t>(digest.size()));
}

}  // namespace

std::string mup_stringFromDigest(const std::uint8_t* digest, std::int32_t length) {
    if (!digest || length <= 0) return {};
    return plat::hexEncode(plat::ByteView(digest, static_cast<std::size_t>(length)));
}

std::string mup_md2String(const plat::Data& data) {
    const auto digest = MUPMD2::digest(data.data(), data.size());
    return mup_stringFromDigest(digest.data(), static_cast<std::int32_t>(digest.size()));
}

std::string mup_md4String(const plat::Data& data) {
    const auto digest = MUPMD4::digest(data.data(), data.size());
    return mup_stringFromDigest(digest.data(), static_cast<std::int32_t>(digest.size()));
}

std::string mup_md5String(const plat::Data& data) { return digestString(plat::DigestAlgorithm::MD5, data); }
std::string mup_sha1String(const plat::Data& data) { return digestString(plat::DigestAlgorithm::SHA1, data); }
std::string mup_sha224String(const plat::Data& data) { return digestString(plat::DigestAlgorithm::SHA224, data); }
std::string mup_sha256String(const plat::Data& data) { return digestString(plat::DigestAlgorithm::SHA256, data); }
std::string mup_sha384String(const plat::Data& data) { return digestString(plat::DigestAlgorithm::SHA384, data); }
std::string mup_sha512String(const plat::Data& data) { return digestString(plat::DigestAlgorithm::SHA512, data); }

std::string mup_hexadedimalString(const plat::Data& data) {
    return plat::hexEncode(plat::ByteView(data.data(), data.size()));
}
