#pragma once

#include <cstdint>
#include <string_view>

#include "plat/Error.h"

namespace plat {

// The domain of the audio layer's status codes, as the phone platform names it.
inline constexpr const char* kOSStatusErrorDomain = "NSOSStatusErrorDomain";

// Status codes of the audio layer (four-character codes, as the phone
// platform's audio services give them).
enum class MediaStatus : std::int64_t {
    UnsupportedFormat = 0x666d743f,     // 'fmt?': settings the recorder cannot write
    InvalidFile = 0x64746121,           // 'dta!': a file that is not audio this layer reads
    CannotOpenFile = 0x21706572,        // '!per': the file cannot be opened or created
    SessionNotActive = 0x21616374,      // '!act': the session must be active first
    InvalidCategory = 0x21636174,       // '!cat': an unknown session category
    CannotInterruptOthers = 0x21696e74  // '!int': activation refused by the device
};

inline Error mediaError(MediaStatus status, std::string_view description) {
    return Error::make(kOSStatusErrorDomain, static_cast<std::int64_t>(status), description);
}

}  // namespace plat
