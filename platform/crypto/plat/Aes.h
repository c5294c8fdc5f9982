#pragma once

#include <cstddef>

#include "plat/ByteView.h"
#include "plat/Data.h"
#include "plat/Error.h"

namespace plat {

enum class AesPadding {
    PKCS7,  ///< 1 to 16 bytes of padding, always added on encryption, checked and removed on decryption
    None,   ///< input must be a whole number of 16-byte blocks
};

/// Ciphertext and authentication tag of an AES-GCM encryption.
struct AesGcmSealed {
    Data ciphertext{};
    Data tag{};
};

/// AES over OpenSSL, in CBC, GCM and (for peers that need it) ECB modes. The key length picks AES-128, -192 or -256
/// (16, 24 or 32 bytes). All failures are kCryptoErrorDomain errors: InvalidKey,
/// InvalidIV, InvalidInput, InvalidParameter, DecryptionFailed (wrong padding),
/// AuthenticationFailed (GCM tag mismatch). Thread safe: every call has its own state.
class Aes {
public:
    /// CBC with a 16-byte IV.
    static Result<Data> encryptCBC(ByteView key, ByteView iv, ByteView plaintext,
                                   AesPadding padding = AesPadding::PKCS7);
    static Result<Data> decryptCBC(ByteView key, ByteView iv, ByteView ciphertext,
                                   AesPadding padding = AesPadding::PKCS7);

    /// GCM with an IV of any non-zero length (12 bytes is the usual one), additional
    /// authenticated data `aad`, and a tag of 4, 8 or 12 to 16 bytes.
    static Result<AesGcmSealed> encryptGCM(ByteView key, ByteView iv, ByteView plaintext, ByteView aad = {},
                                           std::size_t tagLength = 16);
    /// Gives the plaintext only when `tag` is `tagLength` bytes long and authenticates
    /// ciphertext and aad under key and iv. A tag of another length fails authentication:
    /// accepting a shortened tag would let a forger guess fewer bits.
    static Result<Data> decryptGCM(ByteView key, ByteView iv, ByteView ciphertext, ByteView tag, ByteView aad = {},
                                   std::size_t tagLength = 16);

    /// ECB: every 16-byte block enciphered alone, so equal blocks give equal ciphertext.
    /// Only for peers that require it; never for data this system protects itself.
    static Result<Data> encryptECB(ByteView key, ByteView plaintext, AesPadding padding = AesPadding::PKCS7);
    static Result<Data> decryptECB(ByteView key, ByteView ciphertext, AesPadding padding = AesPadding::PKCS7);

    static constexpr std::size_t kBlockSize = 16;
};

}  // namespace plat
