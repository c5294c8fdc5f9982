#include "plat/Aes.h"

#include <algorithm>
#include <climits>

#include "plat/OpenSSLSupport.h"

namespace plat {
namespace {

using openssl::Ptr;

enum class BlockMode { CBC, ECB };

const EVP_CIPHER* blockCipher(BlockMode mode, std::size_t keyLength) {
    switch (keyLength) {
        case 16: return mode == BlockMode::CBC ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
        case 24: return mode == BlockMode::CBC ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
        case 32: return mode == BlockMode::CBC ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
        default: return nullptr;
    }
}

const EVP_CIPHER* gcmCipher(std::size_t keyLength) {
    switch (keyLength) {
        case 16: return EVP_aes_128_gcm();
        case 24: return EVP_aes_192_gcm();
        case 32: return EVP_aes_256_gcm();
        default: return nullptr;
    }
}

Error keyLengthError(std::size_t length) {
    return makeCryptoError(CryptoErrorCode::InvalidKey,
                           "AES key of " + std::to_string(length) + " bytes; 16, 24 or 32 are needed");
}

bool validTagLength(std::size_t length) { return length == 4 || length == 8 || (length >= 12 && length <= 16); }

Error tagLengthError(std::size_t length) {
    return makeCryptoError(CryptoErrorCode::InvalidParameter,
                           "AES-GCM tag of " + std::to_string(length) + " bytes; 4, 8 or 12 to 16 are allowed");
}

Ptr<EVP_CIPHER_CTX> newContext() {
    Ptr<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new());
    if (!context) openssl::outOfMemory();
    return context;
}

// Feeds `input` through the cipher in pieces OpenSSL's int lengths can carry,
// appending to `output` from `written` on.
bool feed(EVP_CIPHER_CTX* context, ByteView input, Data& output, std::size_t& written) {
    constexpr std::size_t kPiece = 1u << 30;
    for (std::size_t offset = 0; offset < input.size(); offset += kPiece) {
        const std::size_t length = std::min(kPiece, input.size() - offset);
        int produced = 0;
        if (EVP_CipherUpdate(context, output.data() + written, &produced, input.data() + offset,
                             static_cast<int>(length)) != 1) {
            return false;
        }
        written += static_cast<std::size_t>(produced);
    }
    return true;
}

bool feedAad(EVP_CIPHER_CTX* context, ByteView aad) {
    if (aad.empty()) return true;
    if (aad.size() > INT_MAX) return false;
    int ignored = 0;
    return EVP_CipherUpdate(context, nullptr, &ignored, aad.data(), static_cast<int>(aad.size())) == 1;
}

// CBC (with an IV) or ECB (iv empty and unused).
Result<Data> runBlockMode(BlockMode mode, bool encrypt, ByteView key, ByteView iv, ByteView input, AesPadding padding) {
    const char* name = mode == BlockMode::CBC ? "AES-CBC" : "AES-ECB";
    const EVP_CIPHER* cipher = blockCipher(mode, key.size());
    if (cipher == nullptr) return keyLengthError(key.size());
    if (mode == BlockMode::CBC && iv.size() != Aes::kBlockSize) {
        return makeCryptoError(CryptoErrorCode::InvalidIV,
                               "AES-CBC needs a 16-byte IV, got " + std::to_string(iv.size()) + " bytes");
    }
    if ((padding == AesPadding::None || !encrypt) && input.size() % Aes::kBlockSize != 0) {
        return makeCryptoError(CryptoErrorCode::InvalidInput, std::string(name) + " input of " +
                                                                  std::to_string(input.size()) +
                                                                  " bytes is not a whole number of 16-byte blocks");
    }
    if (!encrypt && padding == AesPadding::PKCS7 && input.empty()) {
        return makeCryptoError(CryptoErrorCode::InvalidInput,
                               std::string("Padded ") + name + " ciphertext cannot be empty");
    }

    auto context = newContext();
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), padding == AesPadding::PKCS7 ? 1 : 0) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, std::string(name) + " could not start");
    }
    Data output(input.size() + Aes::kBlockSize);
    std::size_t written = 0;
    if (!feed(context.get(), input, output, written)) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, std::string(name) + " failed");
    }
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1) {
        if (!encrypt) {
            return openssl::failure(CryptoErrorCode::DecryptionFailed, std::string(name) + " padding is wrong");
        }
        return openssl::failure(CryptoErrorCode::LibraryFailure, std::string(name) + " failed");
    }
    output.resize(written + static_cast<std::size_t>(last));
    return output;
}

Result<Ptr<EVP_CIPHER_CTX>> startGCM(bool encrypt, ByteView key, ByteView iv) {
    const EVP_CIPHER* cipher = gcmCipher(key.size());
    if (cipher == nullptr) return keyLengthError(key.size());
    if (iv.empty() || iv.size() > INT_MAX) {
        return makeCryptoError(CryptoErrorCode::InvalidIV, "AES-GCM needs a non-empty IV");
    }
    auto context = newContext();
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1 ||
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), iv.data(), -1) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "AES-GCM could not start");
    }
    return context;
}

}  // namespace

Result<Data> Aes::encryptCBC(ByteView key, ByteView iv, ByteView plaintext, AesPadding padding) {
    return runBlockMode(BlockMode::CBC, true, key, iv, plaintext, padding);
}

Result<Data> Aes::decryptCBC(ByteView key, ByteView iv, ByteView ciphertext, AesPadding padding) {
    return runBlockMode(BlockMode::CBC, false, key, iv, ciphertext, padding);
}

Result<Data> Aes::encryptECB(ByteView key, ByteView plaintext, AesPadding padding) {
    return runBlockMode(BlockMode::ECB, true, key, {}, plaintext, padding);
}

Result<Data> Aes::decryptECB(ByteView key, ByteView ciphertext, AesPadding padding) {
    return runBlockMode(BlockMode::ECB, false, key, {}, ciphertext, padding);
}

Result<AesGcmSealed> Aes::encryptGCM(ByteView key, ByteView iv, ByteView plaintext, ByteView aad,
                                     std::size_t tagLength) {
    if (!validTagLength(tagLength)) return tagLengthError(tagLength);
    auto context = startGCM(true, key, iv);
    if (!context) return context.error();
    if (!feedAad(context->get(), aad)) return openssl::failure(CryptoErrorCode::LibraryFailure, "AES-GCM failed");

    AesGcmSealed sealed;
    sealed.ciphertext.resize(plaintext.size() + kBlockSize);
    std::size_t written = 0;
    int last = 0;
    if (!feed(context->get(), plaintext, sealed.ciphertext, written) ||
        EVP_CipherFinal_ex(context->get(), sealed.ciphertext.data() + written, &last) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "AES-GCM failed");
    }
    sealed.ciphertext.resize(written + static_cast<std::size_t>(last));
    sealed.tag.resize(tagLength);
    if (EVP_CIPHER_CTX_ctrl(context->get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagLength), sealed.tag.data()) !=
        1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "AES-GCM tag could not be read");
    }
    return sealed;
}

Result<Data> Aes::decryptGCM(ByteView key, ByteView iv, ByteView ciphertext, ByteView tag, ByteView aad,
                             std::size_t tagLength) {
    if (!validTagLength(tagLength)) return tagLengthError(tagLength);
    if (tag.size() != tagLength) {
        return makeCryptoError(CryptoErrorCode::AuthenticationFailed, "AES-GCM tag of " + std::to_string(tag.size()) +
                                                                          " bytes where " + std::to_string(tagLength) +
                                                                          " are expected");
    }
    auto context = startGCM(false, key, iv);
    if (!context) return context.error();
    if (!feedAad(context->get(), aad)) return openssl::failure(CryptoErrorCode::LibraryFailure, "AES-GCM failed");

    Data plaintext(ciphertext.size() + kBlockSize);
    std::size_t written = 0;
    if (!feed(context->get(), ciphertext, plaintext, written)) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "AES-GCM failed");
    }
    if (EVP_CIPHER_CTX_ctrl(context->get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()),
                            const_cast<std::uint8_t*>(tag.data())) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "AES-GCM tag could not be set");
    }
    int last = 0;
    if (EVP_CipherFinal_ex(context->get(), plaintext.data() + written, &last) != 1) {
        openssl::takeErrorText();
        return makeCryptoError(CryptoErrorCode::AuthenticationFailed,
                               "AES-GCM authentication failed: the data, its tag or its context was changed");
    }
    plaintext.resize(written + static_cast<std::size_t>(last));
    return plaintext;
}

}  // namespace plat
