#pragma once

#include <optional>
#include <string>
#include <string_view>

// MD5 of the text's UTF-8 bytes as 32 lowercase hexadecimal digits; nothing
// for the empty text.
std::optional<std::string> mup_md5String32(std::string_view text);
// Digits 9 to 24 of mup_md5String32 (bytes 4 to 11 of the digest).
std::optional<std::string> mup_md5String16(std::string_view text);
