#include "plat/TextLayout.h"

#include "plat/AttributedString.h"
#include "plat/GraphicsContext.h"
#include "plat/Image.h"
#include "plat/PangoSupport.h"
#include "plat/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

PangoAlignment pangoAlignment(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center: return PANGO_ALIGN_CENTER;
        case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

PangoEllipsizeMode pangoEllipsize(LineBreakMode m) {
    switch (m) {
        case LineBreakMode::ByTruncatingHead: return PANGO_ELLIPSIZE_START;
        case LineBreakMode::ByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::ByTruncatingTail: return PANGO_ELLIPSIZE_END;
        default: return PANGO_ELLIPSIZE_NONE;
    }
}

guint16 channel(double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5); }

void insert(PangoAttrList* list, PangoAttribute* a, size_t begin, size_t end) {
    a->start_index = static_cast<guint>(begin);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, a);
}

/// The pango attributes of one run.
void addRunAttributes(PangoAttrList* list, const TextAttributes& t, size_t b, size_t e) {
    if (t.font) {
        auto desc = pango::fontDescription(*t.font);
        insert(list, pango_attr_font_desc_new(desc.get()), b, e);
    }
    if (t.foregroundColor) {
        const Color& c = *t.foregroundColor;
        insert(list, pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b)), b, e);
        insert(list, pango_attr_foreground_alpha_new(channel(c.a)), b, e);
    }
    if (t.backgroundColor && !t.backgroundColor->isClear()) {
        const Color& c = *t.backgroundColor;
        insert(list, pango_attr_background_new(channel(c.r), channel(c.g), channel(c.b)), b, e);
        insert(list, pango_attr_background_alpha_new(channel(c.a)), b, e);
    }
    if (t.underlineStyle && *t.underlineStyle != UnderlineStyle::None) {
        const PangoUnderline u = *t.underlineStyle == UnderlineStyle::Double  ? PANGO_UNDERLINE_DOUBLE
                                 : *t.underlineStyle == UnderlineStyle::Thick ? PANGO_UNDERLINE_SINGLE_LINE
                                                                              : PANGO_UNDERLINE_SINGLE;
        insert(list, pango_attr_underline_new(u), b, e);
    }
    if (t.strikethroughStyle && *t.strikethroughStyle != UnderlineStyle::None)
        insert(list, pango_attr_strikethrough_new(TRUE), b, e);
    if (t.kern) insert(list, pango_attr_letter_spacing_new(pango::toPango(*t.kern)), b, e);
    if (t.baselineOffset) insert(list, pango_attr_rise_new(pango::toPango(*t.baselineOffset)), b, e);
    if (t.attachment) {
        const TextAttachment& a = *t.attachment;
        PangoRectangle r{0, -pango::toPango(a.ascent), pango::toPango(a.size.width),
                         pango::toPango(a.ascent + a.descent)};
        insert(list, pango_attr_shape_new(&r, &r), b, e);
    }
}

}  // namespace

void pango::addRunAttributes(PangoAttrList* list, const TextAttributes& t, size_t b, size_t e) {
    plat::addRunAttributes(list, t, b, e);
}

namespace {

/// A layout of `text` configured from the options and the text's attributes.
pango::LayoutPtr makeLayout(const AttributedString& text, const TextLayoutOptions& o) {
    auto layout = pango::newLayout();
    auto desc = pango::fontDescription(o.font);
    pango_layout_set_font_description(layout.get(), desc.get());
    const std::string& s = text.string();
    pango_layout_set_text(layout.get(), s.data(), static_cast<int>(s.size()));
    pango::AttrListPtr list(pango_attr_list_new());
    for (const auto& run : text.byteRuns()) addRunAttributes(list.get(), run.attributes, run.begin, run.end);
    pango_layout_set_attributes(layout.get(), list.get());
    TextAlignment alignment = o.alignment;
    double spacing = o.lineSpacing;
    if (!text.byteRuns().empty()) {
        if (const auto& p = text.byteRuns().front().attributes.paragraphStyle) {
            if (p->alignment != TextAlignment::Natural) alignment = p->alignment;
            spacing = std::max(spacing, p->lineSpacing);
            if (p->firstLineHeadIndent != 0 || p->headIndent != 0)
                pango_layout_set_indent(layout.get(), pango::toPango(p->firstLineHeadIndent - p->headIndent));
        }
    }
    pango_layout_set_width(layout.get(), o.width > 0 ? pango::toPango(o.width) : -1);
    pango_layout_set_wrap(layout.get(),
                          o.lineBreakMode == LineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout.get(), pangoAlignment(alignment));
    pango_layout_set_justify(layout.get(), alignment == TextAlignment::Justified);
    pango_layout_set_spacing(layout.get(), pango::toPango(spacing));
    return layout;
}

/// Lines of a layout with their runs; byte offsets shifted by `base` into the source text.
std::vector<TextLine> readLines(PangoLayout* layout, size_t base, size_t ellipsisByte) {
    std::vector<TextLine> out;
    const char* text = pango_layout_get_text(layout);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        TextLine l;
        l.text.assign(text + line->start_index, static_cast<size_t>(line->length));
        l.frame = Rect(pango::fromPango(logical.x), pango::fromPango(logical.y), pango::fromPango(logical.width),
                       pango::fromPango(logical.height));
        l.baseline = pango::fromPango(pango_layout_iter_get_baseline(it));
        l.ascent = l.baseline - l.frame.minY();
        l.descent = l.frame.maxY() - l.baseline;
        l.byteBegin = base + static_cast<size_t>(line->start_index);
        out.push_back(std::move(l));
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // Runs, line by line: glyph items in visual order, laid end to end from the line's start.
    for (size_t i = 0; i < out.size(); ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, static_cast<int>(i));
        double x = out[i].frame.minX();
        for (GSList* g = line->runs; g; g = g->next) {
            auto* run = static_cast<PangoGlyphItem*>(g->data);
            TextRun r;
            r.isEllipsis = (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) != 0;
            r.byteBegin = r.isEllipsis ? ellipsisByte : base + static_cast<size_t>(run->item->offset);
            r.byteEnd =
                r.isEllipsis ? ellipsisByte + 1 : base + static_cast<size_t>(run->item->offset + run->item->length);
            const double w = pango::fromPango(pango_glyph_string_get_width(run->glyphs));
            r.frame = Rect(x, out[i].frame.minY(), w, out[i].frame.size.height);
            r.baseline = out[i].baseline;
            x += w;
            out[i].runs.push_back(r);
        }
    }
    // Trailing white space does not count towards a line's width.
    for (size_t i = 0; i < out.size(); ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, static_cast<int>(i));
        int end = line->start_index + line->length;
        while (end > line->start_index &&
               (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == '\t' || text[end - 1] == '\r'))
            --end;
        if (end < line->start_index + line->length) {
            int x = 0;
            pango_layout_line_index_to_x(line, end, FALSE, &x);
            PangoRectangle lineLogical;
            pango_layout_line_get_extents(line, nullptr, &lineLogical);
            out[i].frame.size.width = std::max(0.0, pango::fromPango(x - lineLogical.x));
        }
    }
    return out;
}

}  // namespace

struct TextLayout::Impl {
    AttributedString source;
    struct Placed {
        PangoLayout* layout;  // owned by `layouts`
        int lineIndex;
        double dy;  // shift of the layout's own coordinates into ours
    };
    std::vector<pango::LayoutPtr> layouts;
    std::vector<Placed> placed;
};

TextLayout::TextLayout(std::string text, TextLayoutOptions options)
    : TextLayout(AttributedString(std::move(text)), std::move(options)) {}

TextLayout::TextLayout(const AttributedString& source, TextLayoutOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    impl_->source = source;
    const std::string& text = source.string();
    if (text.empty()) return;
    auto& engine = TextEngine::shared();
    auto guard = engine.lock();
    if (!engine.context()) return;

    auto main = makeLayout(source, options_);
    auto all = readLines(main.get(), 0, 0);
    int keep = static_cast<int>(all.size());
    if (options_.numberOfLines > 0) keep = std::min(keep, options_.numberOfLines);
    if (options_.height > 0) {
        int fit = 0;
        while (fit < keep && all[static_cast<size_t>(fit)].frame.maxY() <= options_.height + 1e-6) ++fit;
        keep = std::max(1, fit);
    }
    dropped_ = keep < static_cast<int>(all.size());

    for (int i = 0; i < keep; ++i) {
        TextLine& line = all[static_cast<size_t>(i)];
        const bool last = i == keep - 1;
        if (last && dropped_ && pangoEllipsize(options_.lineBreakMode) != PANGO_ELLIPSIZE_NONE) {
            // The last kept line stands for the rest of its paragraph; when the
            // dropped text lies in later paragraphs the line still ends in "…".
            const size_t from = line.byteBegin;
            size_t to = text.find('\n', from);
            if (to == std::string::npos) to = text.size();
            while (to > from && (text[to - 1] == '\r' || text[to - 1] == ' ')) --to;
            AttributedString rest = source.substringBytes(from, to);
            const size_t lastByte = to > from ? to - 1 : from;
            TextLayoutOptions single = options_;
            single.lineSpacing = 0;
            auto probe = makeLayout(rest, single);
            pango_layout_set_ellipsize(probe.get(), pangoEllipsize(options_.lineBreakMode));
            if (pango_layout_get_line_count(probe.get()) == 1 && !pango_layout_is_ellipsized(probe.get()) &&
                options_.lineBreakMode == LineBreakMode::ByTruncatingTail) {
                rest.appendText(kEllipsis, source.attributesAtByte(lastByte));
                probe = makeLayout(rest, single);
                pango_layout_set_ellipsize(probe.get(), PANGO_ELLIPSIZE_END);
            }
            auto probeLines = readLines(probe.get(), from, lastByte);
            TextLine shown = probeLines.front();
            const double top = line.frame.minY();
            shown.frame.origin.y += top;
            shown.baseline += top;
            for (auto& r : shown.runs) {
                r.frame.origin.y += top;
                r.baseline += top;
                if (r.byteBegin >= to) {  // the appended "…"
                    r.isEllipsis = true;
                    r.byteBegin = lastByte;
                    r.byteEnd = lastByte + 1;
                }
            }
            // The shown text: an ellipsized line's runs hold the "…" itself.
            std::string t;
            PangoLayoutLine* pl = pango_layout_get_line_readonly(probe.get(), 0);
            const char* ptext = pango_layout_get_text(probe.get());
            for (GSList* r = pl->runs; r; r = r->next) {
                auto* run = static_cast<PangoGlyphItem*>(r->data);
                if (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                    t += kEllipsis;
                else
                    t.append(ptext + run->item->offset, static_cast<size_t>(run->item->length));
            }
            shown.text = t;
            shown.truncated = true;
            lines_.push_back(std::move(shown));
            impl_->placed.push_back({probe.get(), 0, top});
            impl_->layouts.push_back(std::move(probe));
        } else {
            lines_.push_back(std::move(line));
            impl_->placed.push_back({main.get(), i, 0});
        }
    }
    impl_->layouts.push_back(std::move(main));

    double w = 0;
    for (const auto& l : lines_) w = std::max(w, l.frame.size.width);
    size_ = Size(w, lines_.empty() ? 0 : lines_.back().frame.maxY());
}

TextLayout::~TextLayout() {
    if (impl_ && !impl_->layouts.empty()) {
        auto guard = TextEngine::shared().lock();
        impl_.reset();
    }
}

TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

const std::string& TextLayout::text() const { return impl_->source.string(); }

const AttributedString& TextLayout::attributedText() const { return impl_->source; }

bool TextLayout::isTruncated() const {
    if (lines_.empty() || !lines_.back().truncated) return false;
    return lines_.back().text.find(kEllipsis) != std::string::npos;
}

std::optional<size_t> TextLayout::byteIndexAtPoint(Point p) const {
    for (const auto& line : lines_) {
        if (p.y < line.frame.minY() || p.y >= line.frame.maxY()) continue;
        for (const auto& r : line.runs)
            if (p.x >= r.frame.minX() && p.x < r.frame.maxX()) return r.byteBegin;
        return std::nullopt;
    }
    return std::nullopt;
}

void TextLayout::draw(cairo_t* cr, Point origin, const Color& color) const {
    if (lines_.empty()) return;
    auto guard = TextEngine::shared().lock();
    cairo_save(cr);
    pango::setSourceColor(cr, color);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto& p = impl_->placed[i];
        PangoLayoutLine* line = pango_layout_get_line_readonly(p.layout, p.lineIndex);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        // Line x: the logical box's x (alignment) minus the line's own logical x.
        const double x = origin.x + lines_[i].frame.origin.x - pango::fromPango(logical.x);
        cairo_move_to(cr, x, origin.y + lines_[i].baseline);
        pango_cairo_show_layout_line(cr, line);
    }
    cairo_restore(cr);
    // Attachment pictures stand on the baseline in the space their runs keep.
    GraphicsContext ctx(cr, Size(), 1);
    for (const auto& line : lines_) {
        for (const auto& r : line.runs) {
            if (r.isEllipsis) continue;
            const auto& a = impl_->source.attributesAtByte(r.byteBegin).attachment;
            if (!a || !a->image) continue;
            ctx.drawImage(*a->image, Rect(origin.x + r.frame.minX(), origin.y + r.baseline - a->ascent, a->size.width,
                                          a->ascent + a->descent));
        }
    }
}

Size TextLayout::sizeOfText(const std::string& text, const Font& font, Size box, int numberOfLines,
                            LineBreakMode mode) {
    TextLayoutOptions o;
    o.font = font;
    o.width = box.width;
    o.height = box.height;
    o.numberOfLines = numberOfLines;
    o.lineBreakMode = mode;
    const Size s = TextLayout(text, o).size();
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

}  // namespace plat
