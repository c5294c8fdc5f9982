#include "account-client/BDError.h"

#include <functional>

#include "plat/Bundle.h"
#include "plat/Format.h"

const BDErrorClasses& BDErrorClasses::standard() {
    static const BDErrorClasses classes{BDCryptorError::kClassName, BDJSONError::kClassName};
    return classes;
}

std::shared_ptr<BDError> BDError::init() { return std::make_shared<BDError>(); }

std::int64_t BDError::codeForErrorType(std::string_view errorType) {
    return static_cast<std::int64_t>(std::hash<std::string_view>{}(errorType)&0x7fffffffffffffffULL);
}

bool BDError::errorContainsErrors(const BDError* error) { return error != nullptr && !error->errors_.empty(); }

bool BDError::error(const BDError* error, std::string_view errorType, std::string_view errorClass) {
    if (error == nullptr) return false;
    const std::int64_t code = codeForErrorType(errorType);
    for (const auto& entry : error->errors_) {
        if (entry.code() == code && entry.userInfo()[kClassKey].stringView() == errorClass) return true;
    }
    return false;
}

void BDError::addErrorWithType(std::string_view errorType, std::string_view errorClass) {
    plat::Dictionary userInfo;
    userInfo.set(kClassKey, plat::Value(std::string(errorClass)));
    userInfo.set(kErrorTypeKey, plat::Value(std::string(errorType)));
    errors_.emplace_back(plat::Bundle::mainBundle()->bundleIdentifier(), codeForErrorType(errorType),
                         std::move(userInfo));
}

void BDError::appendErrorsFromError(const BDError& other) {
    const std::vector<plat::Error> copied = other.errors_;  // also right when other is this list
    errors_.insert(errors_.end(), copied.begin(), copied.end());
}

std::string BDError::description() const {
    std::string text = "Errors:";
    if (errors_.empty()) return plat::format("%@ 0 Errors", text);
    for (const auto& entry : errors_) {
        text = plat::format("%@\n[%@:%@]", text, entry.userInfo()[kClassKey].asString(),
                            entry.userInfo()[kErrorTypeKey].asString());
    }
    return text;
}
