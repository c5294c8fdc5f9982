#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Text helpers over UTF-8 std::string that count the way the platform counts:
// lengths, indexes and ranges in UTF-16 code units.
//
// Malformed UTF-8 is read as one U+FFFD (one UTF-16 unit) per offending byte,
// the same way in every function here. All functions are pure and may be
// called from any thread.
namespace plat {

// The platform's "not found" location.
inline constexpr std::size_t kNotFound = static_cast<std::size_t>(INT64_MAX);

// A range of UTF-16 code units.
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool found() const { return location != kNotFound; }
    friend bool operator==(const Range&, const Range&) = default;
};

// Code points and encodings ----------------------------------------------------

// Decodes the code point at `offset` and moves `offset` past it (by one byte,
// answering U+FFFD, when the bytes there are malformed).
char32_t decodeUtf8(std::string_view text, std::size_t& offset);
// Like decodeUtf8, but an encoded surrogate (U+D800..U+DFFF, as JavaScript
// engines write lone UTF-16 halves) is answered as it is.
char32_t decodeUtf8AllowingSurrogates(std::string_view text, std::size_t& offset);
// The UTF-8 bytes of a code point (U+FFFD for surrogates and values above U+10FFFF).
std::string utf8FromCodePoint(char32_t codePoint);
bool isValidUtf8(std::string_view text);
std::u16string utf16FromUtf8(std::string_view text);
// Lone surrogates become U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);
std::u32string utf32FromUtf8(std::string_view text);

// Number of code points.
std::size_t utf8CharacterCount(std::string_view text);
// Byte offset of the code point with index `count` (text.size() past the end).
std::size_t utf8OffsetOfCharacter(std::string_view text, std::size_t count);

// UTF-16 lengths and indexes ------------------------------------------------------

std::size_t utf16Length(std::string_view text);
// Byte offset of UTF-16 index `index`. An index between the two halves of a
// surrogate pair answers the offset of the pair's character; an index at or
// past the end answers text.size().
std::size_t utf8OffsetForUtf16Index(std::string_view text, std::size_t index);
// UTF-16 index of byte offset `offset`. An offset inside a character's bytes
// answers the index of that character; past the end answers utf16Length.
std::size_t utf16IndexForUtf8Offset(std::string_view text, std::size_t offset);

// The text of a UTF-16 range, clamped to the text. A range boundary that
// falls inside a surrogate pair is widened to take the whole character, so a
// pair is never split.
std::string utf16Substring(std::string_view text, std::size_t location, std::size_t length);
std::string utf16Substring(std::string_view text, Range range);
std::string utf16SubstringFrom(std::string_view text, std::size_t index);
std::string utf16SubstringTo(std::string_view text, std::size_t index);
// The UTF-16 unit at an index (0 past the end), as the platform's characterAtIndex.
char16_t utf16CharacterAt(std::string_view text, std::size_t index);

// The UTF-16 range of the first (or, with `backwards`, last) occurrence of
// `target`; location kNotFound when absent or when `target` is empty.
Range rangeOfString(std::string_view text, std::string_view target, bool caseInsensitive = false,
                    bool backwards = false);

// Character classes and trimming ---------------------------------------------------

// The platform's white space: tab and the space separators (Unicode Zs).
bool isWhitespace(char32_t c);
// Line ends: U+000A to U+000D, U+0085, U+2028, U+2029.
bool isNewline(char32_t c);
// White space or line end: also every Unicode separator (Z*) and U+0009 to U+000D.
bool isWhitespaceOrNewline(char32_t c);

// The text without leading and trailing characters that `shouldTrim` accepts.
std::string trimCharacters(std::string_view text, const std::function<bool(char32_t)>& shouldTrim);
std::string trimWhitespaceAndNewlines(std::string_view text);
std::string trimWhitespace(std::string_view text);
// True when nothing but white space and line ends is there (also for "").
bool isBlank(std::string_view text);

// Comparison -------------------------------------------------------------------

// -1, 0 or 1 by UTF-16 code units, as the platform's literal compare.
int utf16Compare(std::string_view a, std::string_view b);
// -1, 0 or 1 after Unicode case folding (ICU's default folding).
int caseInsensitiveCompare(std::string_view a, std::string_view b);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The platform's answers for an empty prefix, suffix or part are NO: an empty
// `prefix` is not a prefix of anything. (Use std::string_view::starts_with
// where the standard answer is wanted.)
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
bool containsString(std::string_view text, std::string_view part);

// Case mapping with the root locale's full Unicode rules ("ß" upper-cases to "SS").
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);

// Splitting, joining, replacing ------------------------------------------------------

// The parts between occurrences of `separator`: "a,,b" gives {"a", "", "b"};
// "" gives {""}; an empty separator gives {text}.
std::vector<std::string> split(std::string_view text, std::string_view separator);
// The parts between characters that `isSeparator` accepts; every such
// character separates, so "a  b" split at blanks gives {"a", "", "b"}.
std::vector<std::string> splitByCharacters(std::string_view text, const std::function<bool(char32_t)>& isSeparator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Every occurrence of `target` (left to right, not overlapping) replaced; an
// empty target leaves the text as it is.
std::string replaceAll(std::string_view text, std::string_view target, std::string_view replacement);

// The text run through ICU's transliterator of `rules` ("Any-Latin; Latin-ASCII");
// the text unchanged when the rules cannot be made.
std::string transliterate(std::string_view text, std::string_view rules);

}  // namespace plat
