#pragma once
// Errors of the JavaScript layer: one domain, a code for each way a script
// or a conversion can fail, and the user-info keys that describe a script
// error.

#include <string_view>

#include "plat/Error.h"

namespace plat {

inline constexpr const char* kJSErrorDomain = "plat.JavaScript";

enum JSErrorCode : long {
    JSErrorException = 1,      ///< the script threw (syntax errors included)
    JSErrorTimedOut = 2,       ///< the script ran past the context's time limit
    JSErrorUnconvertible = 3,  ///< a value nests too deeply to convert
    JSErrorNotCallable = 4,    ///< a function path names no function
    JSErrorClosed = 5,         ///< the context has been closed
    JSErrorBadPath = 6,        ///< a property path is empty or has an empty part
};

/// User-info keys of JSErrorException and JSErrorTimedOut errors.
inline constexpr const char* kJSErrorNameKey = "JSErrorName";        ///< "TypeError", ...
inline constexpr const char* kJSErrorMessageKey = "JSErrorMessage";  ///< the error's message alone
inline constexpr const char* kJSErrorSourceKey = "JSErrorSource";    ///< file name of the script
inline constexpr const char* kJSErrorLineKey = "JSErrorLine";        ///< line number, when known
inline constexpr const char* kJSErrorStackKey = "JSErrorStack";      ///< the engine's stack text

/// An error of kJSErrorDomain whose localized description is `description`.
Error makeJSError(JSErrorCode code, std::string_view description);

}  // namespace plat
