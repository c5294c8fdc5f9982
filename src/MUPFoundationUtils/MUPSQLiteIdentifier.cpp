#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"

#include <sqlite3.h>

namespace {
std::string quoted(std::string_view text, char quote) {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (char c : text) {
        if (c == quote) out += quote;
        out += c;
    }
    out += quote;
    return out;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string mupQuotedIdentifier(std::string_view name) { return quoted(name, '"'); }

std::string mupQuotedLiteral(std::string_view text) { return quoted(text, '\''); }

bool mupIsPlainIdentifier(std::string_view name) {
    if (name.empty()) return false;
    if (!isAsciiLetter(name.front()) && name.front() != '_') return false;
    for (char c : name) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
    }
    return sqlite3_keyword_check(name.data(), static_cast<int>(name.size())) == 0;
}

std::string mupIdentifierText(std::string_view name) {
    return mupIsPlainIdentifier(name) ? std::string(name) : mupQuotedIdentifier(name);
}
