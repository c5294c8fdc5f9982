#include "plat/Hmac.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>

#include "plat/OpenSSLSupport.h"

namespace plat {
namespace {

// The HMAC implementation, fetched once; EVP_MAC objects may be shared between threads.
EVP_MAC* hmacImplementation() {
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr) openssl::outOfMemory();
    return mac;
}

}  // namespace

void Hmac::ContextFree::operator()(evp_mac_ctx_st* context) const { EVP_MAC_CTX_free(context); }

Hmac::Hmac(DigestAlgorithm algorithm, ByteView key)
    : algorithm_(algorithm), context_(EVP_MAC_CTX_new(hmacImplementation())) {
    if (!context_) openssl::outOfMemory();
    start(key);
}

Hmac::~Hmac() = default;
Hmac::Hmac(Hmac&& other) noexcept = default;
Hmac& Hmac::operator=(Hmac&& other) noexcept = default;

void Hmac::start(ByteView key) {
    // OpenSSL reads a null key as "keep the previous key", so an empty key still
    // needs a valid pointer.
    static const unsigned char noKey = 0;
    std::string name(digestName(algorithm_));
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, name.data(), 0),
        OSSL_PARAM_construct_end(),
    };
    const unsigned char* keyBytes = key.empty() ? &noKey : key.data();
    if (EVP_MAC_init(context_.get(), keyBytes, key.size(), params) != 1) openssl::outOfMemory();
}

Hmac& Hmac::update(ByteView bytes) {
    if (!bytes.empty() && EVP_MAC_update(context_.get(), bytes.data(), bytes.size()) != 1) {
        openssl::outOfMemory();
    }
    return *this;
}

Data Hmac::finish() {
    Data code(EVP_MAX_MD_SIZE);
    std::size_t length = 0;
    if (EVP_MAC_final(context_.get(), code.data(), &length, code.size()) != 1) openssl::outOfMemory();
    code.resize(length);
    // Re-initialising without a key keeps the current one.
    if (EVP_MAC_init(context_.get(), nullptr, 0, nullptr) != 1) openssl::outOfMemory();
    return code;
}

Data Hmac::compute(DigestAlgorithm algorithm, ByteView key, ByteView bytes) {
    return Hmac(algorithm, key).update(bytes).finish();
}

bool Hmac::verify(DigestAlgorithm algorithm, ByteView key, ByteView bytes, ByteView code) {
    return constantTimeEquals(compute(algorithm, key, bytes), code);
}

bool constantTimeEquals(ByteView a, ByteView b) {
    if (a.size() != b.size()) return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace plat
