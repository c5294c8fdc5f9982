#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "plat/ByteView.h"
#include "plat/Data.h"
#include "plat/Digest.h"
#include "plat/Error.h"

struct evp_pkey_st;

namespace plat {

enum class RsaPublicKeyFormat {
    SubjectPublicKeyInfo,  ///< "-----BEGIN PUBLIC KEY-----" (X.509 SubjectPublicKeyInfo)
    PKCS1,                 ///< "-----BEGIN RSA PUBLIC KEY-----"
};

enum class RsaPrivateKeyFormat {
    PKCS8,  ///< "-----BEGIN PRIVATE KEY-----"
    PKCS1,  ///< "-----BEGIN RSA PRIVATE KEY-----"
};

/// An RSA public key, or a private key with its public part, over OpenSSL, for
/// PKCS#1 v1.5 encryption and signatures.
///
/// Copies share the same immutable key. Every operation may run on any thread,
/// also concurrently on one key. Failures are kCryptoErrorDomain errors.
class RsaKey {
public:
    /// Reads a PEM key: public keys as "PUBLIC KEY" or "RSA PUBLIC KEY", private keys
    /// as "PRIVATE KEY", "RSA PRIVATE KEY" or, with `passphrase`, "ENCRYPTED PRIVATE KEY"
    /// and encrypted "RSA PRIVATE KEY". Text around the PEM block is ignored. Keys of
    /// other types (EC, ...) are InvalidKey errors.
    static Result<RsaKey> fromPEM(std::string_view pem, std::string_view passphrase = {});
    /// Reads a DER key in any of the structures fromPEM() accepts (unencrypted).
    static Result<RsaKey> fromDER(ByteView der);
    /// A public key from its modulus written as decimal digits and its public exponent
    /// (a key agreed with a peer as numbers rather than as a PEM file). InvalidKey for
    /// text that is not a decimal number, a modulus under 512 bits or an even exponent.
    static Result<RsaKey> fromDecimalModulus(std::string_view modulusDigits, unsigned long exponent = 65537);
    /// A new private key of `bits` bits (at least 1024) with public exponent 65537.
    /// Keys of 512 bits are still read (fromPEM, fromDER) and used, for peers fixed on them.
    static Result<RsaKey> generate(unsigned bits = 2048);

    bool isPrivate() const { return isPrivate_; }
    /// Size of the modulus in bits (2048, ...).
    unsigned bits() const;
    /// Size of the modulus in bytes: the length of every ciphertext and signature.
    std::size_t modulusLength() const;
    /// The longest plaintext encrypt() takes: modulusLength() - 11.
    std::size_t maxPlaintextLength() const { return modulusLength() - 11; }

    /// The public part alone.
    RsaKey publicKey() const;
    std::string publicKeyPEM(RsaPublicKeyFormat format = RsaPublicKeyFormat::SubjectPublicKeyInfo) const;
    /// The private key as unencrypted PEM; PrivateKeyRequired for a public key.
    Result<std::string> privateKeyPEM(RsaPrivateKeyFormat format = RsaPrivateKeyFormat::PKCS8) const;
    /// The same structures as DER bytes (PKCS1: RSAPublicKey / RSAPrivateKey).
    Data publicKeyDER(RsaPublicKeyFormat format = RsaPublicKeyFormat::SubjectPublicKeyInfo) const;
    Result<Data> privateKeyDER(RsaPrivateKeyFormat format = RsaPrivateKeyFormat::PKCS8) const;

    /// PKCS#1 v1.5 encryption with the public key; at most maxPlaintextLength() bytes.
    /// Random padding: two encryptions of one plaintext differ.
    Result<Data> encrypt(ByteView plaintext) const;
    /// PKCS#1 v1.5 decryption of one block; needs the private key. Wrong padding (a
    /// different key, damaged data) is DecryptionFailed: OpenSSL's implicit rejection,
    /// which answers random bytes instead, is switched off where the library has it.
    Result<Data> decrypt(ByteView ciphertext) const;
    /// PKCS#1 v1.5 signature over the digest of `message`; needs the private key.
    Result<Data> sign(DigestAlgorithm algorithm, ByteView message) const;
    /// Whether `signature` is this key's PKCS#1 v1.5 signature of `message`.
    bool verify(DigestAlgorithm algorithm, ByteView message, ByteView signature) const;

private:
    RsaKey(std::shared_ptr<evp_pkey_st> key, bool isPrivate);
    static Result<RsaKey> adopt(evp_pkey_st* key);

    std::shared_ptr<evp_pkey_st> key_;
    bool isPrivate_ = false;
};

}  // namespace plat
