#include "plat/OpenSSLSupport.h"

#include <new>

#include <openssl/err.h>

namespace plat::openssl {

const EVP_MD* messageDigest(DigestAlgorithm algorithm) {
    switch (algorithm) {
        case DigestAlgorithm::MD5: return EVP_md5();
        case DigestAlgorithm::SHA1: return EVP_sha1();
        case DigestAlgorithm::SHA224: return EVP_sha224();
        case DigestAlgorithm::SHA256: return EVP_sha256();
        case DigestAlgorithm::SHA384: return EVP_sha384();
        case DigestAlgorithm::SHA512: return EVP_sha512();
    }
    return EVP_sha256();
}

std::string takeErrorText() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return {};
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

Error failure(CryptoErrorCode code, std::string_view description) {
    std::string text(description);
    if (const std::string reason = takeErrorText(); !reason.empty()) text += " (" + reason + ")";
    return makeCryptoError(code, text);
}

void outOfMemory() {
    ERR_clear_error();
    throw std::bad_alloc();
}

}  // namespace plat::openssl
