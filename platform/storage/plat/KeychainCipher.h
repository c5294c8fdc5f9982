#pragma once

#include <cstddef>

#include "plat/Data.h"
#include "plat/Error.h"

/// The keychain's use of authenticated encryption, in one place:
/// AES-256-GCM with a random 96-bit nonce per message.
namespace plat::keychain_cipher {

inline constexpr std::size_t kKeySize = 32;

/// 32 random bytes from the system's secure generator.
Result<Data> randomKey();

/// nonce (12 bytes) | ciphertext | tag (16 bytes).
Result<Data> seal(const Data& key, const Data& plaintext, const Data& associatedData);

/// The plaintext, or an error when the message was altered or the key is wrong.
Result<Data> open(const Data& key, const Data& sealed, const Data& associatedData);

}  // namespace plat::keychain_cipher
