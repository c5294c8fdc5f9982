#include "plat/Label.h"

#include "plat/GraphicsContext.h"

#include <cmath>

namespace plat {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(const Rect& frame) : Label() { setFrame(frame); }

Label::~Label() = default;

void Label::invalidate() {
    cached_.reset();
    intrinsic_.reset();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void Label::setText(std::string text) {
    if (text == text_ && !attributed_) return;
    text_ = std::move(text);
    attributed_.reset();
    invalidate();
    notifyObservers("text", Value(text_));
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributed_ = std::move(text);
    text_ = attributed_ ? attributed_->string() : std::string();
    invalidate();
    notifyObservers("text", Value(text_));
}

AttributedString Label::content() const { return attributed_ ? *attributed_ : AttributedString(text_); }

void Label::setFont(const Font& font) {
    font_ = font;
    invalidate();
}

void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    invalidate();
}

void Label::setNumberOfLines(int n) {
    numberOfLines_ = n < 0 ? 0 : n;
    invalidate();
}

void Label::setLineBreakMode(LineBreakMode m) {
    lineBreakMode_ = m;
    invalidate();
}

void Label::setPreferredMaxLayoutWidth(double w) {
    if (w == preferredMaxLayoutWidth_) return;
    preferredMaxLayoutWidth_ = w;
    invalidate();
}

void Label::setLineSpacing(double s) {
    lineSpacing_ = s;
    invalidate();
}

TextLayoutOptions Label::options(double width, double height) const {
    TextLayoutOptions o;
    o.font = font_;
    o.width = width;
    o.height = height;
    o.numberOfLines = numberOfLines_;
    // A single-line label truncates; a multi-line one wraps words and truncates its last line.
    o.lineBreakMode = lineBreakMode_;
    if (numberOfLines_ != 1 &&
        (lineBreakMode_ == LineBreakMode::ByWordWrapping || lineBreakMode_ == LineBreakMode::ByCharWrapping)) {
        o.lineBreakMode = lineBreakMode_;
    }
    o.alignment = alignment_ == TextAlignment::Natural ? TextAlignment::Left : alignment_;
    o.lineSpacing = lineSpacing_;
    return o;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    TextLayoutOptions o = options(size.width > 0 ? size.width : 0, 0);
    o.alignment = TextAlignment::Left;
    const Size s = TextLayout(content(), o).size();
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

Size Label::intrinsicContentSize() const {
    if (!intrinsic_) intrinsic_ = sizeThatFits(Size(numberOfLines_ != 1 ? preferredMaxLayoutWidth_ : 0, 0));
    return *intrinsic_;
}

const TextLayout& Label::currentLayout() const {
    const Size b = bounds().size;
    if (!cached_ || cachedFor_ != b) {
        TextLayoutOptions o = options(b.width, b.height);
        if (adjustsFontSize_ && numberOfLines_ == 1 && b.width > 0) {
            // Shrink down to the minimum scale so the single line fits.
            const double minSize =
                minimumScaleFactor_ > 0 ? font_.pointSize() * minimumScaleFactor_ : font_.pointSize();
            TextLayoutOptions wide = o;
            wide.width = 0;
            const double natural = TextLayout(content(), wide).size().width;
            if (natural > b.width && natural > 0) {
                const double size = std::max(minSize, std::floor(font_.pointSize() * b.width / natural * 2) / 2);
                o.font = font_.fontWithSize(size);
            }
        }
        cached_ = std::make_unique<TextLayout>(content(), o);
        cachedFor_ = b;
    }
    return *cached_;
}

Rect Label::textRectForBounds(const Rect& bounds, int numberOfLines) const {
    TextLayoutOptions o = options(bounds.size.width, bounds.size.height);
    o.numberOfLines = numberOfLines;
    const Size s = TextLayout(content(), o).size();
    return {bounds.origin.x, bounds.origin.y + (bounds.size.height - s.height) / 2, bounds.size.width, s.height};
}

void Label::drawContent(GraphicsContext& ctx) {
    if (text_.empty()) return;
    const TextLayout& layout = currentLayout();
    const Rect b = bounds();
    const double y = b.origin.y + (b.size.height - layout.size().height) / 2;
    Color color = (highlighted_ && highlightedTextColor_) ? *highlightedTextColor_ : textColor_;
    if (!enabled_) color = color.withAlphaComponent(color.a * 0.44);
    ctx.saveGState();
    ctx.clipToRect(b);
    ctx.drawText(layout, Point(b.origin.x, y), color);
    ctx.restoreGState();
}

std::string Label::description() const {
    std::string s = View::description();
    s.pop_back();
    return s + "; text = '" + text_ + "'>";
}

}  // namespace plat
