#include "plat/KeychainCipher.h"

#include "plat/Aes.h"
#include "plat/SecureRandom.h"
#include "plat/StorageError.h"

namespace plat::keychain_cipher {
namespace {

constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

}  // namespace

Result<Data> randomKey() { return secureRandomBytes(kKeySize); }

Result<Data> seal(const Data& key, const Data& plaintext, const Data& associatedData) {
    auto nonce = secureRandomBytes(kNonceSize);
    if (!nonce) return nonce.error();
    auto sealed = Aes::encryptGCM(key, *nonce, plaintext, associatedData, kTagSize);
    if (!sealed) return sealed.error();
    Data out = std::move(*nonce);
    out.insert(out.end(), sealed->ciphertext.begin(), sealed->ciphertext.end());
    out.insert(out.end(), sealed->tag.begin(), sealed->tag.end());
    return out;
}

Result<Data> open(const Data& key, const Data& sealed, const Data& associatedData) {
    if (sealed.size() < kNonceSize + kTagSize) return storage_error::corruptData("The sealed message is too short.");
    const std::uint8_t* p = sealed.data();
    std::size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
    return Aes::decryptGCM(key, ByteView(p, kNonceSize), ByteView(p + kNonceSize, cipherSize),
                           ByteView(p + kNonceSize + cipherSize, kTagSize), associatedData, kTagSize);
}

}  // namespace plat::keychain_cipher
