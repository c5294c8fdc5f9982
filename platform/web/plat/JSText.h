#pragma once
// Text crossing into and out of the JavaScript engine. The engine keeps
// strings as CESU-8 (UTF-16 code units, each encoded like a UTF-8 code
// point, so a character above U+FFFF is two 3-byte surrogates); the rest of
// the platform speaks UTF-8. Every string pushed into the engine goes through
// jsTextFromUtf8 and every string read out through utf8FromJSText.

#include <string>
#include <string_view>

namespace plat::js {

/// CESU-8 for UTF-8 text. Malformed bytes become U+FFFD, so text from
/// outside can never start with the byte patterns the engine reserves for
/// hidden symbols (0x80, 0x81, 0x82, 0xFF).
std::string jsTextFromUtf8(std::string_view utf8);

/// UTF-8 for engine text: surrogate pairs are joined; lone surrogates and
/// malformed bytes become U+FFFD.
std::string utf8FromJSText(std::string_view text);

}  // namespace plat::js
