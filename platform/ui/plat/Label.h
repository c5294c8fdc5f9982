#pragma once
// A read-only text: font, colour, alignment, a line limit (1 by default) and
// truncation with "…". Text is vertically centred in the bounds, as on the
// platform. Not interactive by default.

#include "plat/AttributedString.h"
#include "plat/Font.h"
#include "plat/TextLayout.h"
#include "plat/View.h"

#include <memory>
#include <optional>
#include <string>

namespace plat {

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);
    ~Label() override;

    const std::string& text() const { return text_; }
    /// Sets plain text (drops attributes set before).
    void setText(std::string text);
    /// Text with attributes; the label's font and colour apply where a run sets none.
    const std::optional<AttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> c) { highlightedTextColor_ = c; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode m);
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double w);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFontSize_ = a; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double f) { minimumScaleFactor_ = f; }
    /// Extra space between lines (the paragraph style's line spacing).
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double s);

    /// Rounded-up size of the text when laid out at most `size.width` wide
    /// (0: unbounded) with the label's line limit.
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    /// Where the text goes in `bounds` (vertically centred), for the line limit.
    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
    /// The laid-out text for the current bounds (what the renderer draws).
    const TextLayout& currentLayout() const;
    /// Lines shown for the current bounds.
    int displayedLineCount() const { return currentLayout().lineCount(); }
    bool isTruncated() const { return currentLayout().isTruncated(); }

    void drawContent(GraphicsContext& ctx) override;
    std::string description() const override;

private:
    TextLayoutOptions options(double width, double height) const;
    AttributedString content() const;
    void invalidate();

    std::string text_;
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextAlignment alignment_ = TextAlignment::Natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::ByTruncatingTail;
    double preferredMaxLayoutWidth_ = 0;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    double lineSpacing_ = 0;
    mutable std::unique_ptr<TextLayout> cached_;
    mutable Size cachedFor_;
    mutable std::optional<Size> intrinsic_;  // until the content or style changes
};

}  // namespace plat
