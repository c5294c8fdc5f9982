#pragma once
// The body ciphers of the messaging protocol and the login key maker. The
// server speaks exactly these (AES-256-ECB, a framed XXTEA, RSA PKCS#1 v1.5
// with a key given as a decimal modulus), so nothing else in the system uses
// them. Byte strings are std::string; "none" is an empty optional.
//
// Thread safety: every operation is stateless except the RSA key cache, which
// is guarded; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class AES256Algorithm {
public:
    AES256Algorithm() = delete;
    /// AES-256-ECB with PKCS#7 padding under the key text's first 32 UTF-8 bytes
    /// (zero-filled when shorter).
    static std::optional<std::string> encrypt(const std::optional<std::string>& bytes,
                                              const std::optional<std::string>& key);
    /// The lenient decryption: every full block deciphered; a bad padding of the
    /// last block gives all blocks but the last; a trailing partial block is
    /// dropped. Never an error.
    static std::optional<std::string> decrypt(const std::optional<std::string>& bytes,
                                              const std::optional<std::string>& key);

    static std::string aes256EcbEncryptBytes(std::string_view bytes, std::string_view key32);
    static std::string aes256EcbDecryptBytes(std::string_view bytes, std::string_view key32);
};

class XXTea {
public:
    XXTea() = delete;
    /// Framed XXTEA: the zero-filled 8-byte blocks, then the length word and a
    /// zero companion word, enciphered as one word array.
    static std::optional<std::string> encrypt(const std::optional<std::string>& bytes,
                                              const std::optional<std::string>& key);
    /// Empty for anything that cannot be a framed ciphertext: 0 or not a
    /// multiple of 8 bytes, or a length word beyond the deciphered data.
    static std::optional<std::string> decrypt(const std::optional<std::string>& bytes,
                                              const std::optional<std::string>& key);
};

class RSAAlgorithm {
public:
    RSAAlgorithm() = delete;
    /// The Base64 text of the PKCS#1 v1.5 encryption under the configured public
    /// key (modulus "rsa_modulus" of the packet settings, exponent 65537); the
    /// empty text when the input is longer than the key takes (245 bytes for a
    /// 2048-bit key) or no valid modulus is configured.
    static std::string encrypt(std::string_view bytes);
    /// The same under an explicit decimal modulus.
    static std::string encryptWithModulus(std::string_view bytes, std::string_view decimalModulus);
};

class UUIDAlgorithm {
public:
    UUIDAlgorithm() = delete;
    /// The first 16 / 32 characters of a new random UUID text (plat::Uuid, so a
    /// seeded plat::Random gives the same keys); the configured fallback key when
    /// the text is too short.
    static std::string generateUUID16();
    static std::string generateUUID32();
};
