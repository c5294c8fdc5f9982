#include "plat/AttributedString.h"

#include <algorithm>
#include <cmath>

namespace plat {

TextAttributes TextAttributes::mergedWith(const TextAttributes& o) const {
    TextAttributes r = *this;
    if (o.font) r.font = o.font;
    if (o.foregroundColor) r.foregroundColor = o.foregroundColor;
    if (o.backgroundColor) r.backgroundColor = o.backgroundColor;
    if (o.underlineStyle) r.underlineStyle = o.underlineStyle;
    if (o.strikethroughStyle) r.strikethroughStyle = o.strikethroughStyle;
    if (o.kern) r.kern = o.kern;
    if (o.baselineOffset) r.baselineOffset = o.baselineOffset;
    if (o.link) r.link = o.link;
    if (o.attachment) r.attachment = o.attachment;
    if (o.paragraphStyle) r.paragraphStyle = o.paragraphStyle;
    for (const auto& [k, v] : o.custom) r.custom.set(k, v);
    return r;
}

bool TextAttributes::empty() const { return *this == TextAttributes(); }

AttributedString::AttributedString(std::string text, TextAttributes attributes) : text_(std::move(text)) {
    if (!text_.empty()) runs_.push_back({0, text_.size(), std::move(attributes)});
}

AttributedString AttributedString::withAttachment(TextAttachment attachment, TextAttributes attributes) {
    attributes.attachment = std::move(attachment);
    return AttributedString(kAttachmentCharacter, std::move(attributes));
}

void AttributedString::append(const AttributedString& other) {
    const size_t base = text_.size();
    text_ += other.text_;
    for (const auto& r : other.runs_) runs_.push_back({r.begin + base, r.end + base, r.attributes});
    coalesce();
}

void AttributedString::appendText(const std::string& text, const TextAttributes& attributes) {
    append(AttributedString(text, attributes));
}

std::pair<size_t, size_t> AttributedString::bytesOf(Range range) const {
    const size_t len = length();
    const size_t from = std::min(range.location, len);
    const size_t to = std::min(range.location + range.length, len);
    return {utf8OffsetForUtf16Index(text_, from), utf8OffsetForUtf16Index(text_, to)};
}

void AttributedString::splitAt(size_t byte) {
    for (size_t i = 0; i < runs_.size(); ++i) {
        auto& r = runs_[i];
        if (byte > r.begin && byte < r.end) {
            ByteRun tail{byte, r.end, r.attributes};
            r.end = byte;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return;
        }
    }
}

void AttributedString::coalesce() {
    std::vector<ByteRun> out;
    for (auto& r : runs_) {
        if (r.begin >= r.end) continue;
        if (!out.empty() && out.back().end == r.begin && out.back().attributes == r.attributes)
            out.back().end = r.end;
        else
            out.push_back(r);
    }
    runs_ = std::move(out);
}

void AttributedString::addAttributes(const TextAttributes& attributes, Range range) {
    const auto [from, to] = bytesOf(range);
    if (from >= to) return;
    splitAt(from);
    splitAt(to);
    for (auto& r : runs_)
        if (r.begin >= from && r.end <= to) r.attributes = r.attributes.mergedWith(attributes);
    coalesce();
}

void AttributedString::setAttributes(const TextAttributes& attributes, Range range) {
    const auto [from, to] = bytesOf(range);
    if (from >= to) return;
    splitAt(from);
    splitAt(to);
    for (auto& r : runs_)
        if (r.begin >= from && r.end <= to) r.attributes = attributes;
    coalesce();
}

void AttributedString::addCustomAttribute(const std::string& key, const Value& value, Range range) {
    TextAttributes a;
    a.custom.set(key, value);
    addAttributes(a, range);
}

void AttributedString::replaceCharactersInRange(Range range, const std::string& text) {
    const auto [from, to] = bytesOf(range);
    // The new text takes the attributes of the first replaced character (or the one before).
    const TextAttributes attrs =
        text_.empty() ? TextAttributes() : attributesAtByte(from < text_.size() ? from : (from > 0 ? from - 1 : 0));
    AttributedString head = substringBytes(0, from);
    AttributedString tail = substringBytes(to, text_.size());
    head.append(AttributedString(text, attrs));
    head.append(tail);
    *this = std::move(head);
}

const TextAttributes& AttributedString::attributesAtByte(size_t byte) const {
    static const TextAttributes none;
    for (const auto& r : runs_)
        if (byte >= r.begin && byte < r.end) return r.attributes;
    return runs_.empty() ? none : runs_.back().attributes;
}

TextAttributes AttributedString::attributesAtIndex(size_t index, Range* effective) const {
    const size_t byte = utf8OffsetForUtf16Index(text_, std::min(index, length()));
    for (const auto& r : runs_) {
        if (byte >= r.begin && byte < r.end) {
            if (effective) {
                const size_t a = utf16IndexForUtf8Offset(text_, r.begin), b = utf16IndexForUtf8Offset(text_, r.end);
                *effective = Range{a, b - a};
            }
            return r.attributes;
        }
    }
    if (effective) *effective = Range{kNotFound, 0};
    return {};
}

std::vector<std::pair<Range, TextAttributes>> AttributedString::runs() const {
    std::vector<std::pair<Range, TextAttributes>> out;
    for (const auto& r : runs_) {
        const size_t a = utf16IndexForUtf8Offset(text_, r.begin), b = utf16IndexForUtf8Offset(text_, r.end);
        out.emplace_back(Range{a, b - a}, r.attributes);
    }
    return out;
}

AttributedString AttributedString::substringBytes(size_t begin, size_t end) const {
    AttributedString out;
    end = std::min(end, text_.size());
    if (begin >= end) return out;
    out.text_ = text_.substr(begin, end - begin);
    for (const auto& r : runs_) {
        const size_t a = std::max(r.begin, begin), b = std::min(r.end, end);
        if (a < b) out.runs_.push_back({a - begin, b - begin, r.attributes});
    }
    return out;
}

AttributedString AttributedString::attributedSubstring(Range range) const {
    const auto [from, to] = bytesOf(range);
    return substringBytes(from, to);
}

Size AttributedString::boundingSize(Size box, int numberOfLines) const {
    TextLayoutOptions o;
    o.width = box.width;
    o.height = box.height;
    o.numberOfLines = numberOfLines;
    const Size s = TextLayout(*this, o).size();
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

}  // namespace plat
