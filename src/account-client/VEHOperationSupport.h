#pragma once
// Pieces shared by VEHSDK's network operations: checks run in order before a
// request, and the first steps of answer handling.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "account-client/NSString+Validate.h"
#include "account-client/VEHSDK.h"

namespace veh_operation {

/// A check: an error when it fails.
using Check = std::function<std::optional<plat::Error>()>;

/// Runs the checks in order; the first failure goes to `failure`. Answers whether all passed.
inline bool passes(const VEHSDK::Failure& failure, std::initializer_list<Check> checks) {
    for (const auto& check : checks) {
        if (auto error = check()) {
            failure(*error);
            return false;
        }
    }
    return true;
}

inline bool blank(const VEHSDK::Text& text) { return !text || !isNotBlank(*text); }

/// Fails with `code` and `description` when the text is missing or blank.
inline Check notBlank(const VEHSDK::Text& text, std::int64_t code, const char* description) {
    return [text, code, description]() -> std::optional<plat::Error> {
        if (blank(text)) return VEHSDK::makeError(code, description);
        return std::nullopt;
    };
}

inline Check appCredentials() {
    return [] { return VEHSDK::checkAppCredentials(); };
}
inline Check network() {
    return [] { return VEHSDK::checkNetwork(); };
}

/// A value a request must carry is missing.
inline plat::Error missing(const std::string& description) {
    return VEHSDK::makeError(VEHSDK::kErrorMissingValue, description);
}

/// Hands a transport error or a missing body to `failure`; answers whether a body is there.
inline bool hasBody(const plat::Value& answer, const std::optional<plat::Error>& error,
                    const VEHSDK::Failure& failure) {
    if (error) {
        failure(*error);
        return false;
    }
    if (answer.isNilOrNull()) {
        failure(VEHSDK::makeError(VEHSDK::kErrorUnknown, VEHSDK::kUnknownText));
        return false;
    }
    return true;
}

}  // namespace veh_operation
