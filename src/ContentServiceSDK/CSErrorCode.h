#pragma once
// The content service's own error and the conversion of a failed download's
// error into the data layer's error convention.
//
// Stateless and thread safe.

#include <optional>
#include <string>

#include "plat/Error.h"

/// Domain of the content service's argument errors.
inline constexpr const char* CSErrorDomain = "ContentServiceErrorDomain";
/// Localized description of the parameter error (code 0).
inline constexpr const char* CSParameterErrorDescription = "参数错误！";

/// Stores the parameter error in `error` when it is given (nothing otherwise)
/// and returns the error it made, or nullopt without an out-parameter.
std::optional<plat::Error> CSParameterError(plat::Error* error);

class CSErrorCode {
public:
    CSErrorCode() = delete;
    /// The error of a failed download with the server's error body (the body
    /// bytes kept under the HTTP client's response-data key) attached under
    /// "com.qj.kxp.kiv.error.response"; the given error when the body does not
    /// read as the server's error body.
    static plat::Error getTDWErrorWithMUPDownloadError(const plat::Error& error);
};
