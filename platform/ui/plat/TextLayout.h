#pragma once
// Lays a plain text out in one font inside a box: line breaks, a line limit,
// a height limit, alignment, extra line spacing and truncation with "…".
// Results depend only on the text, the options and the fixed font files.

#include "plat/Color.h"
#include "plat/Font.h"
#include "plat/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace plat {

enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

enum class LineBreakMode {
    ByWordWrapping = 0,
    ByCharWrapping = 1,
    ByClipping = 2,
    ByTruncatingHead = 3,
    ByTruncatingTail = 4,
    ByTruncatingMiddle = 5,
};

struct TextLayoutOptions {
    Font font;
    double width = 0;       ///< wrapping width in points; 0 or less: unbounded
    double height = 0;      ///< most height laid out; 0 or less: unbounded
    int numberOfLines = 0;  ///< most lines kept; 0: no limit
    LineBreakMode lineBreakMode = LineBreakMode::ByWordWrapping;
    TextAlignment alignment = TextAlignment::Left;
    double lineSpacing = 0;  ///< extra space between lines
};

/// A stretch of one line drawn with one set of attributes: the bytes of the
/// source text it shows (the "…" of a truncated line counts as the last
/// character it stands after), its logical box and its baseline y.
struct TextRun {
    size_t byteBegin = 0;
    size_t byteEnd = 0;
    Rect frame;
    double baseline = 0;
    bool isEllipsis = false;
};

/// One laid-out line: its text (with "…" when it was truncated), its logical
/// box in layout coordinates (x includes the alignment offset), baseline y,
/// ascent and descent, and its runs.
struct TextLine {
    std::string text;
    Rect frame;
    double baseline = 0;
    bool truncated = false;
    double ascent = 0;
    double descent = 0;
    size_t byteBegin = 0;  ///< where the line starts in the source text
    std::vector<TextRun> runs;
};

class AttributedString;

class TextLayout {
public:
    TextLayout(std::string text, TextLayoutOptions options);
    /// Attributes of the text override the options' font; the first run's
    /// paragraph style overrides alignment, line spacing and indents.
    TextLayout(const AttributedString& text, TextLayoutOptions options);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    /// Exact size of the kept lines: the widest line by the bottom of the last one.
    /// Empty text has no lines and size 0 x 0.
    Size size() const { return size_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const std::vector<TextLine>& lines() const { return lines_; }
    /// Whether lines were dropped (by the line or height limit).
    bool droppedLines() const { return dropped_; }
    /// Whether the last kept line was shortened with "…".
    bool isTruncated() const;
    const TextLayoutOptions& options() const { return options_; }
    const std::string& text() const;
    const AttributedString& attributedText() const;
    /// The byte of the source text under a point (layout coordinates), if any line is there.
    std::optional<size_t> byteIndexAtPoint(Point p) const;

    /// Draws the lines with their top-left corner at origin.
    void draw(cairo_t* cr, Point origin, const Color& color) const;

    /// Size of a text in a box, rounded up to whole points like the platform's
    /// size-to-fit answers (a box side of 0 or less is unbounded).
    static Size sizeOfText(const std::string& text, const Font& font, Size box, int numberOfLines = 0,
                           LineBreakMode mode = LineBreakMode::ByWordWrapping);

private:
    struct Impl;
    TextLayoutOptions options_;
    std::vector<TextLine> lines_;
    Size size_;
    bool dropped_ = false;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
