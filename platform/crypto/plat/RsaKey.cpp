#include "plat/RsaKey.h"

#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/encoder.h>
#include <openssl/err.h>
#include <openssl/param_build.h>
#include <openssl/params.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "plat/OpenSSLSupport.h"

namespace plat {
namespace {

using openssl::Ptr;

struct Passphrase {
    std::string_view text;
};

// Hands the caller's passphrase to OpenSSL; without one, an encrypted key fails to
// decode instead of OpenSSL asking on the terminal.
int supplyPassphrase(char* buffer, int size, int, void* user) {
    const auto* passphrase = static_cast<const Passphrase*>(user);
    if (passphrase->text.empty() || passphrase->text.size() > static_cast<std::size_t>(size)) return -1;
    passphrase->text.copy(buffer, passphrase->text.size());
    return static_cast<int>(passphrase->text.size());
}

Result<EVP_PKEY*> decodeKey(const char* inputType, ByteView bytes, std::string_view passphrase,
                            const char* keyType = nullptr) {
    EVP_PKEY* key = nullptr;
    OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(&key, inputType, nullptr, keyType, 0, nullptr, nullptr);
    if (decoder == nullptr) return openssl::failure(CryptoErrorCode::LibraryFailure, "No key decoder");
    Passphrase supplied{passphrase};
    OSSL_DECODER_CTX_set_pem_password_cb(decoder, &supplyPassphrase, &supplied);
    const unsigned char* cursor = bytes.data();
    std::size_t remaining = bytes.size();
    const int decoded = bytes.empty() ? 0 : OSSL_DECODER_from_data(decoder, &cursor, &remaining);
    OSSL_DECODER_CTX_free(decoder);
    if (decoded != 1 || key == nullptr) {
        EVP_PKEY_free(key);
        return openssl::failure(CryptoErrorCode::InvalidKey, passphrase.empty()
                                                                 ? "The key cannot be read"
                                                                 : "The key cannot be read with this passphrase");
    }
    ERR_clear_error();
    return key;
}

std::string encodeKey(EVP_PKEY* key, int selection, const char* structure, const char* outputType = "PEM") {
    OSSL_ENCODER_CTX* context = OSSL_ENCODER_CTX_new_for_pkey(key, selection, outputType, structure, nullptr);
    unsigned char* data = nullptr;
    std::size_t length = 0;
    const bool encoded = context != nullptr && OSSL_ENCODER_to_data(context, &data, &length) == 1;
    OSSL_ENCODER_CTX_free(context);
    if (!encoded) openssl::outOfMemory();
    std::string pem(reinterpret_cast<const char*>(data), length);
    OPENSSL_free(data);
    return pem;
}

Ptr<EVP_PKEY_CTX> operationContext(EVP_PKEY* key) {
    Ptr<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!context) openssl::outOfMemory();
    return context;
}

// OpenSSL 3.2 and later answer a block of another key with random bytes unless
// implicit rejection is off; older versions know no such parameter and ignore it.
bool disableImplicitRejection(EVP_PKEY_CTX* context) {
    unsigned int off = 0;
    OSSL_PARAM params[] = {OSSL_PARAM_construct_uint("rsa_pkcs1_implicit_rejection", &off), OSSL_PARAM_construct_end()};
    EVP_PKEY_CTX_set_params(context, params);
    ERR_clear_error();
    return true;
}

Error privateKeyRequired(std::string_view operation) {
    return makeCryptoError(CryptoErrorCode::PrivateKeyRequired,
                           std::string(operation) + " needs the private key; this is a public key");
}

}  // namespace

RsaKey::RsaKey(std::shared_ptr<evp_pkey_st> key, bool isPrivate) : key_(std::move(key)), isPrivate_(isPrivate) {}

Result<RsaKey> RsaKey::adopt(evp_pkey_st* key) {
    std::shared_ptr<evp_pkey_st> owned(key, &EVP_PKEY_free);
    if (EVP_PKEY_is_a(key, "RSA") != 1) {
        return makeCryptoError(CryptoErrorCode::InvalidKey, "The key is not an RSA key");
    }
    BIGNUM* privateExponent = nullptr;
    const bool isPrivate = EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_D, &privateExponent) == 1;
    BN_clear_free(privateExponent);
    ERR_clear_error();
    return RsaKey(std::move(owned), isPrivate);
}

Result<RsaKey> RsaKey::fromPEM(std::string_view pem, std::string_view passphrase) {
    auto key = decodeKey("PEM", ByteView(pem), passphrase);
    if (!key) return key.error();
    return adopt(*key);
}

Result<RsaKey> RsaKey::fromDER(ByteView der) {
    auto key = decodeKey("DER", der, {});
    Result<RsaKey> adopted = key ? adopt(*key) : Result<RsaKey>(key.error());
    if (adopted) return adopted;
    // A bare PKCS#1 RSAPublicKey names no algorithm (and may pass for another key
    // type's structure); it decodes as RSA once RSA is asked for.
    auto rsa = decodeKey("DER", der, {}, "RSA");
    if (!rsa) return adopted;
    return adopt(*rsa);
}

Result<RsaKey> RsaKey::fromDecimalModulus(std::string_view modulusDigits, unsigned long exponent) {
    const bool digitsOnly = !modulusDigits.empty() && modulusDigits.size() <= 8192 &&
                            modulusDigits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digitsOnly) return makeCryptoError(CryptoErrorCode::InvalidKey, "The modulus is not a decimal number");
    if (exponent < 3 || exponent % 2 == 0) {
        return makeCryptoError(CryptoErrorCode::InvalidKey, "The public exponent is not an odd number above 2");
    }
    const std::string digits(modulusDigits);
    BIGNUM* modulus = nullptr;
    if (BN_dec2bn(&modulus, digits.c_str()) == 0 || modulus == nullptr) {
        return openssl::failure(CryptoErrorCode::InvalidKey, "The modulus could not be read");
    }
    std::unique_ptr<BIGNUM, decltype(&BN_free)> ownedModulus(modulus, &BN_free);
    if (BN_num_bits(modulus) < 512) return makeCryptoError(CryptoErrorCode::InvalidKey, "The modulus is too short");
    std::unique_ptr<BIGNUM, decltype(&BN_free)> publicExponent(BN_new(), &BN_free);
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> builder(OSSL_PARAM_BLD_new(), &OSSL_PARAM_BLD_free);
    if (!publicExponent || !builder || BN_set_word(publicExponent.get(), exponent) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, modulus) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, publicExponent.get()) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "The key parameters could not be prepared");
    }
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(builder.get()),
                                                                   &OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1 || key == nullptr) {
        return openssl::failure(CryptoErrorCode::InvalidKey, "The key could not be made from its numbers");
    }
    return adopt(key);
}

Result<RsaKey> RsaKey::generate(unsigned bits) {
    if (bits < 1024 || bits > 16384) {
        return makeCryptoError(CryptoErrorCode::InvalidParameter,
                               "RSA keys of " + std::to_string(bits) + " bits are not made; use 1024 to 16384");
    }
    EVP_PKEY* key = EVP_RSA_gen(bits);
    if (key == nullptr) return openssl::failure(CryptoErrorCode::LibraryFailure, "RSA key generation failed");
    return adopt(key);
}

unsigned RsaKey::bits() const { return static_cast<unsigned>(EVP_PKEY_get_bits(key_.get())); }

std::size_t RsaKey::modulusLength() const { return static_cast<std::size_t>(EVP_PKEY_get_size(key_.get())); }

RsaKey RsaKey::publicKey() const {
    if (!isPrivate_) return *this;
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key_.get(), &der);
    if (length <= 0) openssl::outOfMemory();
    const unsigned char* cursor = der;
    EVP_PKEY* publicPart = d2i_PUBKEY(nullptr, &cursor, length);
    OPENSSL_free(der);
    if (publicPart == nullptr) openssl::outOfMemory();
    return RsaKey(std::shared_ptr<evp_pkey_st>(publicPart, &EVP_PKEY_free), false);
}

std::string RsaKey::publicKeyPEM(RsaPublicKeyFormat format) const {
    return encodeKey(key_.get(), EVP_PKEY_PUBLIC_KEY,
                     format == RsaPublicKeyFormat::PKCS1 ? "type-specific" : "SubjectPublicKeyInfo");
}

Result<std::string> RsaKey::privateKeyPEM(RsaPrivateKeyFormat format) const {
    if (!isPrivate_) return privateKeyRequired("Writing the private key");
    return encodeKey(key_.get(), EVP_PKEY_KEYPAIR,
                     format == RsaPrivateKeyFormat::PKCS1 ? "type-specific" : "PrivateKeyInfo");
}

Data RsaKey::publicKeyDER(RsaPublicKeyFormat format) const {
    const std::string der =
        encodeKey(key_.get(), EVP_PKEY_PUBLIC_KEY,
                  format == RsaPublicKeyFormat::PKCS1 ? "type-specific" : "SubjectPublicKeyInfo", "DER");
    return Data(der.begin(), der.end());
}

Result<Data> RsaKey::privateKeyDER(RsaPrivateKeyFormat format) const {
    if (!isPrivate_) return privateKeyRequired("Writing the private key");
    std::string der = encodeKey(key_.get(), EVP_PKEY_KEYPAIR,
                                format == RsaPrivateKeyFormat::PKCS1 ? "type-specific" : "PrivateKeyInfo", "DER");
    Data bytes(der.begin(), der.end());
    OPENSSL_cleanse(der.data(), der.size());
    return bytes;
}

Result<Data> RsaKey::encrypt(ByteView plaintext) const {
    if (plaintext.size() > maxPlaintextLength()) {
        return makeCryptoError(CryptoErrorCode::InvalidInput,
                               "RSA PKCS#1 v1.5 takes at most " + std::to_string(maxPlaintextLength()) +
                                   " bytes with this key, got " + std::to_string(plaintext.size()));
    }
    auto context = operationContext(key_.get());
    std::size_t length = 0;
    if (EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(context.get(), nullptr, &length, plaintext.data(), plaintext.size()) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "RSA encryption could not start");
    }
    Data ciphertext(length);
    if (EVP_PKEY_encrypt(context.get(), ciphertext.data(), &length, plaintext.data(), plaintext.size()) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "RSA encryption failed");
    }
    ciphertext.resize(length);
    return ciphertext;
}

Result<Data> RsaKey::decrypt(ByteView ciphertext) const {
    if (!isPrivate_) return privateKeyRequired("RSA decryption");
    if (ciphertext.size() != modulusLength()) {
        return makeCryptoError(CryptoErrorCode::InvalidInput, "RSA ciphertext of " + std::to_string(ciphertext.size()) +
                                                                  " bytes; this key needs " +
                                                                  std::to_string(modulusLength()));
    }
    auto context = operationContext(key_.get());
    std::size_t length = 0;
    if (EVP_PKEY_decrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        !disableImplicitRejection(context.get()) ||
        EVP_PKEY_decrypt(context.get(), nullptr, &length, ciphertext.data(), ciphertext.size()) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "RSA decryption could not start");
    }
    Data plaintext(length);
    if (EVP_PKEY_decrypt(context.get(), plaintext.data(), &length, ciphertext.data(), ciphertext.size()) != 1) {
        return openssl::failure(CryptoErrorCode::DecryptionFailed, "RSA decryption failed: wrong key or damaged data");
    }
    plaintext.resize(length);
    return plaintext;
}

Result<Data> RsaKey::sign(DigestAlgorithm algorithm, ByteView message) const {
    if (!isPrivate_) return privateKeyRequired("Signing");
    Ptr<EVP_MD_CTX> context(EVP_MD_CTX_new());
    if (!context) openssl::outOfMemory();
    EVP_PKEY_CTX* keyContext = nullptr;
    std::size_t length = 0;
    if (EVP_DigestSignInit(context.get(), &keyContext, openssl::messageDigest(algorithm), nullptr, key_.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, message.data(), message.size()) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "RSA signing could not start");
    }
    Data signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "RSA signing failed");
    }
    signature.resize(length);
    return signature;
}

bool RsaKey::verify(DigestAlgorithm algorithm, ByteView message, ByteView signature) const {
    Ptr<EVP_MD_CTX> context(EVP_MD_CTX_new());
    if (!context) openssl::outOfMemory();
    EVP_PKEY_CTX* keyContext = nullptr;
    const bool valid =
        EVP_DigestVerifyInit(context.get(), &keyContext, openssl::messageDigest(algorithm), nullptr, key_.get()) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) == 1 &&
        EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
    ERR_clear_error();
    return valid;
}

}  // namespace plat
