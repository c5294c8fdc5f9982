#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "plat/ByteView.h"
#include "plat/Data.h"
#include "plat/Error.h"

struct evp_md_ctx_st;

namespace plat {

enum class DigestAlgorithm { MD5, SHA1, SHA224, SHA256, SHA384, SHA512 };

/// Length of the algorithm's digest in bytes (16, 20, 28, 32, 48, 64).
std::size_t digestLength(DigestAlgorithm algorithm);
/// "MD5", "SHA1", "SHA224", "SHA256", "SHA384", "SHA512".
std::string_view digestName(DigestAlgorithm algorithm);

/// A message digest over OpenSSL, computed at once or fed piece by piece.
///
///   Digest sha(DigestAlgorithm::SHA256);
///   sha.update(header).update(body);
///   Data sum = sha.finish();
///
/// Digests never fail on any input; only an allocation failure inside OpenSSL throws
/// std::bad_alloc. One Digest object is used by one thread at a time; the static
/// functions may be called from any thread.
class Digest {
public:
    explicit Digest(DigestAlgorithm algorithm);
    ~Digest();
    Digest(Digest&& other) noexcept;
    Digest& operator=(Digest&& other) noexcept;
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    DigestAlgorithm algorithm() const { return algorithm_; }

    /// Adds bytes to the message.
    Digest& update(ByteView bytes);
    /// The digest of everything added since construction or the last finish();
    /// the object then starts a new, empty message.
    Data finish();

    static Data compute(DigestAlgorithm algorithm, ByteView bytes);
    /// compute() as lowercase hexadecimal text (two digits per byte).
    static std::string hexString(DigestAlgorithm algorithm, ByteView bytes);
    /// The digest of a file's contents, read in blocks; a file that cannot be opened or
    /// read gives a POSIX-domain error naming the path.
    static Result<Data> ofFile(DigestAlgorithm algorithm, const std::string& path);

private:
    void restart();

    DigestAlgorithm algorithm_;
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> context_;
};

}  // namespace plat
