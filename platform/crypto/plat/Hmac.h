#pragma once

#include <memory>

#include "plat/ByteView.h"
#include "plat/Data.h"
#include "plat/Digest.h"

struct evp_mac_ctx_st;

namespace plat {

/// HMAC (RFC 2104) over any DigestAlgorithm, computed at once or fed piece by piece.
/// Keys of any length are accepted, the empty key included. Like Digest, it never
/// fails on input; only an allocation failure inside OpenSSL throws std::bad_alloc.
/// One Hmac object is used by one thread at a time; static functions are thread safe.
class Hmac {
public:
    Hmac(DigestAlgorithm algorithm, ByteView key);
    ~Hmac();
    Hmac(Hmac&& other) noexcept;
    Hmac& operator=(Hmac&& other) noexcept;
    Hmac(const Hmac&) = delete;
    Hmac& operator=(const Hmac&) = delete;

    DigestAlgorithm algorithm() const { return algorithm_; }

    Hmac& update(ByteView bytes);
    /// The code of everything added since construction or the last finish(); the
    /// object then starts a new message under the same key.
    Data finish();

    static Data compute(DigestAlgorithm algorithm, ByteView key, ByteView bytes);
    /// Whether `code` is the HMAC of `bytes`, compared in constant time.
    static bool verify(DigestAlgorithm algorithm, ByteView key, ByteView bytes, ByteView code);

private:
    void start(ByteView key);

    DigestAlgorithm algorithm_;
    struct ContextFree {
        void operator()(evp_mac_ctx_st* context) const;
    };
    std::unique_ptr<evp_mac_ctx_st, ContextFree> context_;
};

/// Compares two byte strings in time that depends only on their lengths.
bool constantTimeEquals(ByteView a, ByteView b);

}  // namespace plat
