#pragma once

// Helpers shared by the crypto sources; not part of the library's interface.

#include <memory>
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "plat/CryptoError.h"
#include "plat/Digest.h"

namespace plat::openssl {

struct Free {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(EVP_MAC_CTX* p) const { EVP_MAC_CTX_free(p); }
};

template <class T>
using Ptr = std::unique_ptr<T, Free>;

/// The OpenSSL message digest of an algorithm.
const EVP_MD* messageDigest(DigestAlgorithm algorithm);

/// Text of the oldest error on OpenSSL's error queue (the queue is cleared), or "".
std::string takeErrorText();

/// An error of the crypto domain: `description`, followed by OpenSSL's reason when it gave one.
Error failure(CryptoErrorCode code, std::string_view description);

/// Throws std::bad_alloc: OpenSSL could not allocate what an infallible operation needs.
[[noreturn]] void outOfMemory();

}  // namespace plat::openssl
