#include "MUPFoundationNetworking/MUPNetworkingLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace mupnet {

namespace {

struct Sink {
  std::mutex mutex;
  std::function<void(int, const std::string&)> write;
  int flags = 0x7;  // error, warning, info
};

Sink& sink() {
  static Sink s;
  return s;
}

constexpr std::string_view kSecretHeaders[] = {"Authorization", "X-Vorn-Authorization", "Cookie", "Set-Cookie",
                                               "Set-Cookie2"};
constexpr std::string_view kSecretQueryKeys[] = {"session", "access_token", "accessToken", "mac_key",
                                                 "token",   "sign",         "sid"};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

}  // namespace

bool logEnabled(int flag) {
  std::lock_guard<std::mutex> lock(sink().mutex);
  return (sink().flags & flag) != 0;
}

void log(int flag, const std::string& text) {
  std::function<void(int, const std::string&)> write;
  {
    std::lock_guard<std::mutex> lock(sink().mutex);
    if (!(sink().flags & flag)) return;
    write = sink().write;
  }
  std::string masked = maskSecrets(text);
  if (write) {
    write(flag, masked);
  } else {
    std::fprintf(stderr, "%s\n", masked.c_str());
  }
}

void setLogSink(std::function<void(int, const std::string&)> write, int enabledFlags) {
  std::lock_guard<std::mutex> lock(sink().mutex);
  sink().write = std::move(write);
  sink().flags = sink().write ? enabledFlags : 0x7;
}

std::string maskSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isNameChar(text[i]) || (i > 0 && isNameChar(text[i - 1]))) {
      out.push_back(text[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && isNameChar(text[end])) ++end;
    std::string_view name = text.substr(i, end - i);
    out.append(name);
    i = end;
    bool header = std::any_of(std::begin(kSecretHeaders), std::end(kSecretHeaders),
                              [&](std::string_view h) { return equalsIgnoringCase(h, name); });
    bool query = std::any_of(std::begin(kSecretQueryKeys), std::end(kSecretQueryKeys),
                             [&](std::string_view k) { return equalsIgnoringCase(k, name); });
    if (!header && !query) continue;
    // "name = value;" and "name: value" (headers), "name=value" (queries).
    std::size_t j = i;
    while (j < text.size() && text[j] == ' ') ++j;
    if (j >= text.size() || (text[j] != '=' && text[j] != ':')) continue;
    ++j;
    while (j < text.size() && text[j] == ' ') ++j;
    out.append(text.substr(i, j - i));
    bool quoted = j < text.size() && text[j] == '"';
    std::size_t v = quoted ? j + 1 : j;
    std::size_t valueEnd = v;
    if (quoted) {
      while (valueEnd < text.size() && text[valueEnd] != '"' && text[valueEnd] != '\n') {
        valueEnd += (text[valueEnd] == '\\' && valueEnd + 1 < text.size()) ? 2 : 1;
      }
    } else {
      valueEnd = text.find_first_of(header ? std::string_view(";\n}") : std::string_view("&;,# \"'\n)]"), v);
    }
    if (valueEnd == std::string_view::npos || valueEnd > text.size()) valueEnd = text.size();
    if (quoted) out.push_back('"');
    out.append(kLogMask);
    i = valueEnd;
  }
  return out;
}

}  // namespace mupnet
