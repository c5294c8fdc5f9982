#pragma once
// A text with attributes over ranges: font, colours, underline, strike-through,
// kerning, a baseline offset, a link, inline attachments (space reserved for a
// picture, like a run delegate) and a paragraph style, plus free-form values
// under custom keys. Ranges count UTF-16 units, like the platform.
// Plain value type.

#include "plat/Color.h"
#include "plat/Font.h"
#include "plat/Geometry.h"
#include "plat/StringUtils.h"
#include "plat/TextLayout.h"
#include "plat/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Image;

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::ByWordWrapping;
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

/// Underline and strike-through styles (values as the platform numbers them).
namespace UnderlineStyle {
inline constexpr int None = 0;
inline constexpr int Single = 1;
inline constexpr int Thick = 2;
inline constexpr int Double = 9;
}  // namespace UnderlineStyle

/// Space kept inline for a picture: `size` wide and `ascent` above the
/// baseline, `descent` below it; the image, when set, is drawn there.
struct TextAttachment {
    Size size;
    double ascent = 0;
    double descent = 0;
    std::shared_ptr<Image> image;
    friend bool operator==(const TextAttachment&, const TextAttachment&) = default;
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<int> underlineStyle;
    std::optional<int> strikethroughStyle;
    std::optional<double> kern;
    std::optional<double> baselineOffset;
    std::optional<std::string> link;
    std::optional<TextAttachment> attachment;
    std::optional<ParagraphStyle> paragraphStyle;
    Dictionary custom;  ///< other keys, read back unchanged

    /// These attributes with `other`'s set fields laid over them.
    TextAttributes mergedWith(const TextAttributes& other) const;
    bool empty() const;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

class AttributedString {
public:
    /// The character that stands for an attachment (U+FFFC).
    static constexpr const char* kAttachmentCharacter = "\xEF\xBF\xBC";

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});
    /// A one-character string holding an attachment.
    static AttributedString withAttachment(TextAttachment attachment, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    size_t length() const { return utf16Length(text_); }

    void append(const AttributedString& other);
    void appendText(const std::string& text, const TextAttributes& attributes = {});
    /// Lays attributes over a range (fields not set leave what is there).
    void addAttributes(const TextAttributes& attributes, Range range);
    /// Replaces the attributes of a range.
    void setAttributes(const TextAttributes& attributes, Range range);
    void addCustomAttribute(const std::string& key, const Value& value, Range range);
    void replaceCharactersInRange(Range range, const std::string& text);

    /// The attributes at a UTF-16 index and the range they hold over.
    TextAttributes attributesAtIndex(size_t index, Range* effectiveRange = nullptr) const;
    /// The runs of equal attributes, in order, as UTF-16 ranges.
    std::vector<std::pair<Range, TextAttributes>> runs() const;
    AttributedString attributedSubstring(Range range) const;

    /// The rounded-up size of the text laid out in a box (a side of 0 or less is unbounded).
    Size boundingSize(Size box, int numberOfLines = 0) const;

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

    // Byte-level access for the layout engine.
    struct ByteRun {
        size_t begin;
        size_t end;
        TextAttributes attributes;
        friend bool operator==(const ByteRun&, const ByteRun&) = default;
    };
    const std::vector<ByteRun>& byteRuns() const { return runs_; }
    const TextAttributes& attributesAtByte(size_t byte) const;
    AttributedString substringBytes(size_t begin, size_t end) const;

private:
    void splitAt(size_t byte);
    void coalesce();
    std::pair<size_t, size_t> bytesOf(Range range) const;

    std::string text_;
    std::vector<ByteRun> runs_;  // cover the text without gaps, in order
};

}  // namespace plat
