#include "IMSDK/src/Util/IMStringHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/Digest.h"
#include "plat/StringUtils.h"
#include "plat/URL.h"

namespace imsdk {
namespace {

std::string_view uptoZero(std::string_view text) { return text.substr(0, text.find('\0')); }

// Code points of a UTF-8 text (ill-formed bytes become U+FFFD).
std::u32string codePoints(std::string_view text) { return plat::utf32FromUtf8(text); }

std::string utf8(const std::u32string& points) {
  std::string out;
  for (char32_t c : points) out += plat::utf8FromCodePoint(c);
  return out;
}

}  // namespace

std::string stringByRepeatCompent(std::string_view component, std::string_view separator, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += separator;
    out += component;
  }
  return out;
}

std::string qj_stringByCallstackSymbols(const plat::Value& symbols) {
  if (!symbols.isArray() || symbols.size() <= 5) return {};
  return "[" + symbols[3].asString() + " " + symbols[4].asString() + "]:" + symbols[5].asString();
}

std::optional<std::string> md5String32(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return plat::Digest::hexString(plat::DigestAlgorithm::MD5, plat::ByteView(uptoZero(text)));
}

std::optional<std::string> md5String16(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const plat::Data digest = plat::Digest::compute(plat::DigestAlgorithm::MD5, plat::ByteView(uptoZero(text)));
  std::string out;
  char hex[3];
  for (std::size_t i = 4; i < 12; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", digest[i]);
    out += hex;
  }
  return out;
}

std::string getMd5ValueFromData(const std::optional<std::string>& bytes) {
  return plat::Digest::hexString(plat::DigestAlgorithm::MD5, plat::ByteView(bytes.value_or(std::string())));
}

std::optional<std::string> hostForURLString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto url = plat::URL::URLWithString(text);
  if (!url) return std::nullopt;
  auto host = url->host();
  if (!host || host->empty()) return std::nullopt;
  return *host;
}

std::string escapeHTML(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case ' ': out += "&nbsp;"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string unescapeHTML(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&nbsp;", " "}, {"&quot;", "\""}, {"&amp;", "&"},  {"&lt;", "<"},
      {"&gt;", ">"},   {"&#39;", "'"},   {"&hellip;", "\xE2\x80\xA6"}};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, amp - i);
    i = amp;
    bool matched = false;
    for (const auto& [entity, character] : kEntities) {
      if (text.substr(i).starts_with(entity)) {
        out += character;
        i += entity.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      out += '&';
      ++i;
    }
  }
  return out;
}

std::string blowFishString() {
  static std::mutex lock;
  std::lock_guard guard(lock);
  srandom(static_cast<unsigned>(std::time(nullptr)));
  long length = 0;
  while (length < 16) length = random() % 63;
  std::string out;
  for (long i = 0; i < length; ++i) out += static_cast<char>('a' + random() % 26);
  return out;
}

std::string URLEncodedString(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> stringByGlossTelephone(std::string_view text) {
  if (text.empty()) return std::string();
  std::u32string points = codePoints(text);
  if (points.size() <= 10) return std::nullopt;
  points.replace(points.size() - 8, 5, U"*****");
  return utf8(points);
}

std::size_t characterCount(std::string_view text) { return mup_characterCount(text); }

std::string cpp_stringWithstring(std::string_view bytes) { return utf8(codePoints(uptoZero(bytes))); }

std::string cpp_stringWithwstring(const std::u32string& wide) { return utf8(wide); }

std::string cpp_getstring(std::string_view text) { return std::string(uptoZero(text)); }

std::u32string cpp_getwstring(std::string_view text) { return codePoints(uptoZero(text)); }

}  // namespace imsdk
