#pragma once
// A frame typesetter over the text engine: fills a rectangle line by line
// with an attributed string and answers per line its origin (the start of
// its baseline, y up from the rectangle's bottom), typographic ascent,
// descent, leading and width and its string range; per run its attributes
// (runs are split at every attribute change, custom keys included), the
// position of its first glyph and its typographic bounds. Inline
// attachments stand in the text as objects of their own ascent, descent and
// width. A line can be truncated at its end to a width with a token line,
// measured for its glyph-path bounds, and its runs drawn at a point of a
// context whose y axis points up.
//
// Ranges count UTF-16 units of the typeset string. Lines and frames are
// immutable values; drawing and measuring hold the engine's lock.

#include "plat/AttributedString.h"
#include "plat/Geometry.h"

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

namespace plat {

class GraphicsContext;

struct TypesetRun {
    Range range;  ///< characters of the typeset string the run shows
    TextAttributes attributes;
    Point position;  ///< first glyph, relative to the line origin (y up)
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double width = 0;
};

class TypesetLine {
public:
    Range range() const { return range_; }
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double leading() const { return leading_; }
    double width() const { return width_; }
    const std::vector<TypesetRun>& runs() const { return runs_; }
    /// The characters the line shows (a truncated line: what was kept and the token).
    std::string string() const;

    /// The bounds of the glyphs' outlines, relative to the line origin (y up).
    Rect glyphPathBounds() const;
    /// Draws run `index` with its first glyph's baseline origin at `at` in a
    /// context whose y axis points up (text engine space).
    void drawRun(std::size_t index, GraphicsContext& context, Point at) const;

    /// A line of the whole string, not wrapped.
    static std::shared_ptr<TypesetLine> lineOfString(const AttributedString& text);
    /// `line` cut at its end to `width` with `token` after what is kept; the
    /// line itself when it is not wider than `width`; none for an empty line.
    static std::shared_ptr<TypesetLine> truncatedLine(const std::shared_ptr<TypesetLine>& line, double width,
                                                      const std::shared_ptr<TypesetLine>& token);

    struct Source;
    TypesetLine(std::shared_ptr<Source> source, int lineIndex, std::size_t utf16Base);
    ~TypesetLine();

private:
    std::shared_ptr<Source> source_;
    int lineIndex_ = 0;
    std::size_t utf16Base_ = 0;
    Range range_;
    double ascent_ = 0, descent_ = 0, leading_ = 0, width_ = 0;
    std::vector<TypesetRun> runs_;
};

class TypesetFrame {
public:
    /// Fills the rectangle (0, 0, size) with `text`. Lines whose bottom
    /// falls below the rectangle are left out. The default font is the
    /// system font of 12 points; the first character's paragraph style sets
    /// the wrapping, alignment and line spacing.
    TypesetFrame(const AttributedString& text, Size size);

    const std::vector<std::shared_ptr<TypesetLine>>& lines() const { return lines_; }
    /// The line origins, y up from the rectangle's bottom.
    const std::vector<Point>& origins() const { return origins_; }
    Size size() const { return size_; }

private:
    Size size_;
    std::vector<std::shared_ptr<TypesetLine>> lines_;
    std::vector<Point> origins_;
};

}  // namespace plat
