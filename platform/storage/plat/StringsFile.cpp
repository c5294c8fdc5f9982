#include "plat/StringsFile.h"

#include <cstdint>
#include <optional>

#include "plat/FileManager.h"
#include "plat/PropertyList.h"
#include "plat/StorageError.h"
#include "plat/StringUtils.h"

namespace plat {
namespace {

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

Error corrupt(std::string_view what, int line) {
    return storage_error::corruptData("The strings table is corrupt: " + std::string(what) + " at line " +
                                      std::to_string(line) + ".");
}

/// UTF-16 (after its byte-order mark) to UTF-8; unpaired surrogates are refused.
Result<std::string> decodeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return corrupt("odd number of bytes in UTF-16 text", 1);
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        auto b0 = static_cast<unsigned char>(bytes[2 * i]);
        auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    }
    int line = 1;
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\n') ++line;
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            ++i;
        } else if (isHighSurrogate(units[i]) || isLowSurrogate(units[i])) {
            return corrupt("unpaired UTF-16 surrogate", line);
        }
    }
    return utf8FromUtf16(units);
}

/// The line of the first malformed UTF-8 sequence, if any.
std::optional<int> firstInvalidUtf8Line(std::string_view text) {
    if (isValidUtf8(text)) return std::nullopt;
    int line = 1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!isValidUtf8(text.substr(start, end - start))) return line;
        ++line;
        start = end + 1;
    }
    return line;
}

/// The text of a table in UTF-8, whatever encoding its bytes use.
Result<std::string> decodeText(std::string_view bytes) {
    auto startsWith = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (startsWith("\xFF\xFE")) return decodeUtf16(bytes.substr(2), false);
    if (startsWith("\xFE\xFF")) return decodeUtf16(bytes.substr(2), true);
    if (startsWith("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (auto line = firstInvalidUtf8Line(bytes)) return corrupt("invalid UTF-8", *line);
    return std::string(bytes);
}

bool isUnquotedChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Recursive-descent reader over the decoded UTF-8 text.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Result<StringsFile::Table> run() {
        StringsFile::Table table;
        if (auto e = skipSpace()) return *e;
        bool braced = peek() == '{';
        if (braced) {
            ++pos_;
        }
        for (;;) {
            if (auto e = skipSpace()) return *e;
            if (atEnd()) {
                if (braced) return corrupt("missing closing brace", line_);
                break;
            }
            if (braced && peek() == '}') {
                ++pos_;
                if (auto e = skipSpace()) return *e;
                if (!atEnd()) return corrupt("text after the closing brace", line_);
                break;
            }
            auto key = readString();
            if (!key) return key.error();
            if (auto e = skipSpace()) return *e;
            std::string value;
            if (peek() == '=') {
                ++pos_;
                if (auto e = skipSpace()) return *e;
                if (peek() == '{' || peek() == '(' || peek() == '<')
                    return corrupt("a value that is not a string", line_);
                auto v = readString();
                if (!v) return v.error();
                value = std::move(*v);
                if (auto e = skipSpace()) return *e;
            } else {
                value = *key;
            }
            if (peek() != ';') return corrupt("missing ';' after an entry", line_);
            ++pos_;
            table.insert_or_assign(std::move(*key), std::move(value));
        }
        return table;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    char peekAt(size_t offset) const { return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0'; }

    /// Skips white space and comments; an unterminated block comment is an error.
    std::optional<Error> skipSpace() {
        while (!atEnd()) {
            char c = peek();
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '/' && peekAt(1) == '*') {
                int startLine = line_;
                pos_ += 2;
                for (;;) {
                    if (atEnd()) return corrupt("unterminated comment", startLine);
                    if (peek() == '*' && peekAt(1) == '/') {
                        pos_ += 2;
                        break;
                    }
                    if (peek() == '\n') ++line_;
                    ++pos_;
                }
            } else if (c == '/' && peekAt(1) == '/') {
                while (!atEnd() && peek() != '\n') ++pos_;
            } else {
                break;
            }
        }
        return std::nullopt;
    }

    Result<std::string> readString() {
        char c = peek();
        if (c == '"' || c == '\'') return readQuoted(c);
        if (!isUnquotedChar(c)) {
            if (atEnd()) return corrupt("unexpected end of text", line_);
            return corrupt(std::string("unexpected character '") + c + "'", line_);
        }
        size_t start = pos_;
        while (!atEnd() && isUnquotedChar(peek())) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    Result<std::string> readQuoted(char quote) {
        int startLine = line_;
        ++pos_;
        std::string out;
        char32_t pendingHigh = 0;  // a high surrogate waiting for its pair, or 0
        for (;;) {
            if (atEnd()) return corrupt("unterminated string", startLine);
            char c = text_[pos_++];
            if (c == quote) break;
            if (c != '\\') {
                if (pendingHigh) return corrupt("unpaired UTF-16 surrogate escape", line_);
                if (c == '\n') ++line_;
                out += c;
                continue;
            }
            if (atEnd()) return corrupt("unterminated string", startLine);
            char e = text_[pos_++];
            if (e == 'U' || e == 'u') {
                char32_t unit = 0;
                int digits = 0;
                while (digits < 4 && hexValue(peek()) >= 0) {
                    unit = unit * 16 + static_cast<char32_t>(hexValue(peek()));
                    ++pos_;
                    ++digits;
                }
                if (digits == 0) return corrupt("\\U escape without hexadecimal digits", line_);
                if (pendingHigh) {
                    if (!isLowSurrogate(unit)) return corrupt("unpaired UTF-16 surrogate escape", line_);
                    out += utf8FromCodePoint(0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
                    pendingHigh = 0;
                } else if (isHighSurrogate(unit)) {
                    pendingHigh = unit;
                } else if (isLowSurrogate(unit)) {
                    return corrupt("unpaired UTF-16 surrogate escape", line_);
                } else {
                    out += utf8FromCodePoint(unit);
                }
                continue;
            }
            if (pendingHigh) return corrupt("unpaired UTF-16 surrogate escape", line_);
            if (e >= '0' && e <= '7') {
                unsigned value = static_cast<unsigned>(e - '0');
                for (int k = 0; k < 2 && peek() >= '0' && peek() <= '7'; ++k)
                    value = value * 8 + static_cast<unsigned>(text_[pos_++] - '0');
                out += utf8FromCodePoint(static_cast<char32_t>(value & 0xFF));
                continue;
            }
            switch (e) {
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'v': out += '\v'; break;
                case '\n':
                    ++line_;
                    out += '\n';
                    break;
                default: out += e; break;  // \\, \", \' and any other character stand for themselves
            }
        }
        if (pendingHigh) return corrupt("unpaired UTF-16 surrogate escape", line_);
        return out;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

bool looksLikePropertyList(std::string_view text) {
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string_view::npos) return false;
    text.remove_prefix(i);
    return text.starts_with("<?xml") || text.starts_with("<!DOCTYPE plist") || text.starts_with("<plist");
}

Result<StringsFile::Table> tableFromPropertyList(std::string_view text) {
    auto value = PropertyList::read(text);
    if (!value) return value.error();
    const Dictionary* dict = value->getDictionary();
    if (!dict) return storage_error::corruptData("The strings table is not a dictionary.");
    StringsFile::Table table;
    for (const auto& [key, v] : *dict) {
        const std::string* s = v.getString();
        if (!s) return storage_error::corruptData("The strings table holds a value that is not a string: " + key);
        table.insert_or_assign(key, *s);
    }
    return table;
}

}  // namespace

Result<StringsFile::Table> StringsFile::parse(std::string_view bytes) {
    if (bytes.starts_with("bplist")) return tableFromPropertyList(bytes);
    auto text = decodeText(bytes);
    if (!text) return text.error();
    if (looksLikePropertyList(*text)) return tableFromPropertyList(*text);
    return Parser(*text).run();
}

Result<StringsFile::Table> StringsFile::load(const std::string& path) {
    auto data = FileManager::readFile(path);
    if (!data) return data.error();
    return parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

}  // namespace plat
