#include "account-client/BDSHA512Cryptor.h"

#include "plat/Digest.h"

std::optional<std::string> BDSHA512Cryptor::SHA512Hash(const std::optional<std::string>& text, BDError* error) {
    if (!text) {
        record(error, kBDCryptoErrorEncrypt);
        return std::nullopt;
    }
    const std::string_view covered(text->c_str());  // up to the first NUL
    return plat::Digest::hexString(plat::DigestAlgorithm::SHA512, covered);
}
