#include "account-client/BDCryptor.h"

std::optional<std::string> BDCryptor::encrypt(const std::optional<std::string>&, const std::optional<std::string>&,
                                              BDError*) {
    return std::nullopt;
}

std::optional<std::string> BDCryptor::decrypt(const std::optional<std::string>&, const std::optional<std::string>&,
                                              BDError*) {
    return std::nullopt;
}
