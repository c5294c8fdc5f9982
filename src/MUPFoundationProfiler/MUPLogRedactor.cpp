#include "MUPFoundationProfiler/MUPLogRedactor.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

enum class ValueKind { header, key, pathSegment };

struct SecretName {
    std::string_view name;
    ValueKind kind;
};

constexpr std::array<SecretName, 18> kSecretNames{{
    {"authorization", ValueKind::header},
    {"x-vorn-authorization", ValueKind::header},
    {"cookie", ValueKind::header},
    {"set-cookie", ValueKind::header},
    {"set-cookie2", ValueKind::header},
    {"session", ValueKind::key},
    {"access_token", ValueKind::key},
    {"accesstoken", ValueKind::key},
    {"mac_key", ValueKind::key},
    {"token", ValueKind::key},
    {"sign", ValueKind::key},
    {"sid", ValueKind::key},
    {"password", ValueKind::key},
    {"refresh_token", ValueKind::key},
    {"client_secret", ValueKind::key},
    {"package_key", ValueKind::key},
    {"app_key", ValueKind::key},
    {"tokens", ValueKind::pathSegment},
}};

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view word, std::string_view lowerName) {
    if (word.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lower(word[i]) != lowerName[i]) return false;
    }
    return true;
}

std::optional<ValueKind> secretKind(std::string_view word) {
    if (word.size() < 3 || word.size() > 20) return std::nullopt;
    for (const auto& s : kSecretNames) {
        if (equalsIgnoringCase(word, s.name)) return s.kind;
    }
    return std::nullopt;
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

bool endsKeyValue(char c) {
    switch (c) {
        case '&':
        case ';':
        case ',':
        case '#':
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case '"':
        case '\'':
        case '}':
        case ']':
        case ')':
        case '<':
        case '>': return true;
        default: return false;
    }
}

bool endsHeaderValue(char c) { return c == '\r' || c == '\n' || c == ';' || c == '}'; }

bool endsPathSegment(char c) {
    return c == '/' || c == '?' || c == '#' || c == ' ' || c == '"' || c == '\'' || c == '\r' || c == '\n';
}

// Where the secret value after a name starts and ends, or nothing when the
// name is not followed by a value.
struct Span {
    std::size_t begin;
    std::size_t end;
};

std::optional<Span> valueAfter(std::string_view text, std::size_t pos, ValueKind kind) {
    const auto n = text.size();
    if (kind == ValueKind::pathSegment) {
        if (pos >= n || text[pos] != '/') return std::nullopt;
        std::size_t end = pos + 1;
        while (end < n && !endsPathSegment(text[end])) ++end;
        if (end == pos + 1) return std::nullopt;
        return Span{pos + 1, end};
    }
    // A closing quote of a quoted key, blanks, then '=' or ':'.
    if (pos < n && (text[pos] == '"' || text[pos] == '\'')) ++pos;
    while (pos < n && isSpace(text[pos])) ++pos;
    if (pos >= n || (text[pos] != '=' && text[pos] != ':')) return std::nullopt;
    ++pos;
    while (pos < n && isSpace(text[pos])) ++pos;
    if (pos < n && (text[pos] == '"' || text[pos] == '\'')) {
        const char quote = text[pos];
        std::size_t end = pos + 1;
        while (end < n && text[end] != quote) end += (text[end] == '\\' && end + 1 < n) ? 2 : 1;
        return Span{pos + 1, std::min(end, n)};
    }
    std::size_t end = pos;
    if (kind == ValueKind::header) {
        while (end < n && !endsHeaderValue(text[end])) ++end;
        while (end > pos && isSpace(text[end - 1])) --end;
    } else {
        while (end < n && !endsKeyValue(text[end])) ++end;
        // JSON's bare literals hold no secret; masking them would break the JSON.
        const std::string_view bare = text.substr(pos, end - pos);
        if (bare == "null" || bare == "true" || bare == "false") return std::nullopt;
    }
    if (end == pos) return std::nullopt;
    return Span{pos, end};
}

bool endsAuthority(char c) {
    return c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '\r' ||
           c == '\n' || c == '<' || c == '>';
}

// The password of an address's user information ("scheme://user:password@host"),
// when `pos` is at its "://".
std::optional<Span> passwordAfter(std::string_view text, std::size_t pos) {
    if (text.substr(pos, 3) != "://") return std::nullopt;
    const auto n = text.size();
    std::size_t end = pos + 3;
    std::size_t colon = std::string_view::npos;
    std::size_t at = std::string_view::npos;
    for (; end < n && !endsAuthority(text[end]); ++end) {
        if (text[end] == '@') at = end;
        if (text[end] == ':' && at == std::string_view::npos && colon == std::string_view::npos) colon = end;
    }
    if (at == std::string_view::npos || colon == std::string_view::npos || colon + 1 >= at) return std::nullopt;
    return Span{colon + 1, at};
}

// Calls found(span) for every secret value, in order.
template <class F>
void scan(std::string_view text, F&& found) {
    std::size_t i = 0;
    const auto n = text.size();
    while (i < n) {
        if (text[i] == ':') {
            if (auto span = passwordAfter(text, i)) {
                if (!found(*span)) return;
                i = span->end;
                continue;
            }
        }
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && isWordChar(text[end])) ++end;
        if (auto kind = secretKind(text.substr(i, end - i))) {
            if (auto span = valueAfter(text, end, *kind)) {
                if (!found(*span)) return;
                i = std::max(span->end, end);
                continue;
            }
        }
        i = end;
    }
}

}  // namespace

bool MUPLogRedactor::isClean(std::string_view text) {
    bool clean = true;
    scan(text, [&](Span) {
        clean = false;
        return false;
    });
    return clean;
}

std::string MUPLogRedactor::redact(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    scan(text, [&](Span span) {
        if (out.empty()) out.reserve(text.size());
        out.append(text.substr(copied, span.begin - copied));
        out.append(kMask);
        copied = span.end;
        return true;
    });
    if (copied == 0 && out.empty()) return std::string(text);
    out.append(text.substr(copied));
    return out;
}
