#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plat/ByteView.h"
#include "plat/Data.h"
#include "plat/Error.h"

namespace plat {

enum class Base64Alphabet {
    Standard,  ///< "+" and "/" (RFC 4648 section 4)
    URLSafe,   ///< "-" and "_" (RFC 4648 section 5)
};

enum class LineEnding { CRLF, LF };

struct Base64EncodeOptions {
    Base64Alphabet alphabet = Base64Alphabet::Standard;
    bool padding = true;         ///< end with "=" to a multiple of 4 characters
    std::size_t lineLength = 0;  ///< 0: one line; else a line ending after every this many characters
                                 ///< (64, 76), rounded down to a multiple of 4 (at least 4)
    LineEnding lineEnding = LineEnding::CRLF;
};

enum class Base64DecodeMode {
    Strict,                   ///< only characters of the alphabet and final padding
    IgnoreWhitespace,         ///< blanks, tabs and line endings anywhere are skipped
    IgnoreUnknownCharacters,  ///< every character outside the alphabet and "=" is skipped
    AlphabetOnly,             ///< every character outside the alphabet, "=" included, is skipped; a
                              ///< final lone character gives no byte
};

struct Base64DecodeOptions {
    Base64Alphabet alphabet = Base64Alphabet::Standard;
    Base64DecodeMode mode = Base64DecodeMode::Strict;
};

/// Base64 text of the bytes. With a line length, lines are separated by the chosen
/// line ending; no line ending follows the last line.
std::string base64Encode(ByteView bytes, const Base64EncodeOptions& options = {});

/// The bytes of Base64 text. Padding: the Standard alphabet in Strict mode needs it,
/// otherwise it may be left out; when present it must complete a group of four and
/// nothing but skipped characters may follow it. Violations are kCryptoErrorDomain
/// InvalidEncoding errors.
Result<Data> base64Decode(std::string_view text, const Base64DecodeOptions& options = {});

}  // namespace plat
