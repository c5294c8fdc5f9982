#pragma once

#include "account-client/BDCryptor.h"

/// SHA-512 digests of texts.
class BDSHA512Cryptor : public BDCryptor {
public:
    using BDCryptor::BDCryptor;
    std::string className() const override { return "BDSHA512Cryptor"; }

    /// 128 lowercase hexadecimal digits of the digest of the text's UTF-8 bytes up
    /// to its first NUL; no text records "BDCryptoErrorEncrypt".
    std::optional<std::string> SHA512Hash(const std::optional<std::string>& text, BDError* error);
};
