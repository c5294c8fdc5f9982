#pragma once
// Text helpers of the messaging engine: building, digests, URL host and
// percent-encoding, HTML entities, random letter texts, telephone masking,
// user-perceived character counts and the byte / wide-string conversions of
// the cipher code. Texts are UTF-8; "none" is an empty optional.
//
// Thread safety: any thread (blowFishString draws from the process's
// srandom/random generator, as its seeding by the second requires).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Value.h"

namespace imsdk {

std::string stringByRepeatCompent(std::string_view component, std::string_view separator, std::size_t count);
/// "[%@ %@]:%@" of elements 3, 4 and 5 when `symbols` is a list of more than 5
/// texts; the empty text otherwise.
std::string qj_stringByCallstackSymbols(const plat::Value& symbols);

std::optional<std::string> md5String32(std::string_view text);
std::optional<std::string> md5String16(std::string_view text);
std::string getMd5ValueFromData(const std::optional<std::string>& bytes);

std::optional<std::string> hostForURLString(std::string_view text);

std::string escapeHTML(std::string_view text);
std::string unescapeHTML(std::string_view text);

std::string blowFishString();
std::string URLEncodedString(std::string_view text);
std::optional<std::string> stringByGlossTelephone(std::string_view text);
std::size_t characterCount(std::string_view text);

std::string cpp_stringWithstring(std::string_view bytes);
std::string cpp_stringWithwstring(const std::u32string& wide);
std::string cpp_getstring(std::string_view text);
std::u32string cpp_getwstring(std::string_view text);

}  // namespace imsdk
