#include "plat/FrameTypesetter.h"

#include "plat/GraphicsContext.h"
#include "plat/Image.h"
#include "plat/PangoSupport.h"
#include "plat/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace plat {

/// A pango layout of an attributed string, shared by the lines made from it.
struct TypesetLine::Source {
    AttributedString text;
    pango::LayoutPtr layout;
    std::vector<std::size_t> utf16At;  // UTF-16 index of every byte offset (size + 1 entries)

    ~Source() {
        auto guard = TextEngine::shared().lock();
        layout.reset();
    }
};

namespace {

constexpr double kDefaultFontSize = 12;

std::shared_ptr<TypesetLine::Source> makeSource(const AttributedString& text, double width) {
    auto source = std::make_shared<TypesetLine::Source>();
    source->text = text;
    const std::string& s = text.string();
    source->utf16At.assign(s.size() + 1, 0);
    std::size_t u = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        source->utf16At[i] = u;
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80)
            u += (c >= 0xF0) ? 2 : 1;
        else
            source->utf16At[i] = u - 1;
    }
    source->utf16At[s.size()] = u;

    source->layout = pango::newLayout();
    PangoLayout* layout = source->layout.get();
    auto desc = pango::fontDescription(Font::systemFontOfSize(kDefaultFontSize));
    pango_layout_set_font_description(layout, desc.get());
    pango_layout_set_text(layout, s.data(), static_cast<int>(s.size()));
    pango::AttrListPtr list(pango_attr_list_new());
    for (const auto& run : text.byteRuns()) pango::addRunAttributes(list.get(), run.attributes, run.begin, run.end);
    pango_layout_set_attributes(layout, list.get());
    ParagraphStyle style;
    if (!text.byteRuns().empty() && text.byteRuns().front().attributes.paragraphStyle)
        style = *text.byteRuns().front().attributes.paragraphStyle;
    pango_layout_set_width(layout, width > 0 ? pango::toPango(width) : -1);
    pango_layout_set_wrap(
        layout, style.lineBreakMode == LineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, style.alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                       : style.alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                 : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout, style.alignment == TextAlignment::Justified);
    pango_layout_set_spacing(layout, pango::toPango(style.lineSpacing));
    return source;
}

/// The glyphs of a glyph item whose characters lie in bytes [begin, end).
PangoGlyphString* glyphsIn(const PangoGlyphItem* item, std::size_t begin, std::size_t end) {
    PangoGlyphString* out = pango_glyph_string_new();
    const PangoGlyphString* g = item->glyphs;
    int n = 0;
    for (int i = 0; i < g->num_glyphs; ++i) {
        const auto byte = static_cast<std::size_t>(item->item->offset + g->log_clusters[i]);
        if (byte < begin || byte >= end) continue;
        pango_glyph_string_set_size(out, n + 1);
        out->glyphs[n] = g->glyphs[i];
        out->log_clusters[n] = g->log_clusters[i];
        ++n;
    }
    return out;
}

double glyphWidth(const PangoGlyphItem* item, std::size_t begin, std::size_t end) {
    int w = 0;
    const PangoGlyphString* g = item->glyphs;
    for (int i = 0; i < g->num_glyphs; ++i) {
        const auto byte = static_cast<std::size_t>(item->item->offset + g->log_clusters[i]);
        if (byte >= begin && byte < end) w += g->glyphs[i].geometry.width;
    }
    return pango::fromPango(w);
}

}  // namespace

TypesetLine::TypesetLine(std::shared_ptr<Source> source, int lineIndex, std::size_t utf16Base)
    : source_(std::move(source)), lineIndex_(lineIndex), utf16Base_(utf16Base) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(source_->layout.get(), lineIndex_);
    const auto& u16 = source_->utf16At;
    const auto lineBegin = static_cast<std::size_t>(line->start_index);
    const auto lineEnd = lineBegin + static_cast<std::size_t>(line->length);
    range_ = Range{utf16Base_ + u16[lineBegin], u16[lineEnd] - u16[lineBegin]};
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    ascent_ = -pango::fromPango(logical.y);
    descent_ = pango::fromPango(logical.y + logical.height);
    width_ = pango::fromPango(logical.width);
    // Runs in visual order, each glyph item split at the attribute runs of the string.
    double x = 0;
    const auto& byteRuns = source_->text.byteRuns();
    for (GSList* g = line->runs; g; g = g->next) {
        auto* item = static_cast<PangoGlyphItem*>(g->data);
        const auto ib = static_cast<std::size_t>(item->item->offset);
        const auto ie = ib + static_cast<std::size_t>(item->item->length);
        PangoFontMetrics* metrics =
            item->item->analysis.font ? pango_font_get_metrics(item->item->analysis.font, nullptr) : nullptr;
        for (const auto& br : byteRuns) {
            const std::size_t b = std::max(ib, br.begin), e = std::min(ie, br.end);
            if (b >= e) continue;
            TypesetRun run;
            run.range = Range{utf16Base_ + u16[b], u16[e] - u16[b]};
            run.attributes = br.attributes;
            run.position = Point(x, 0);
            run.width = glyphWidth(item, b, e);
            if (br.attributes.attachment) {
                run.ascent = br.attributes.attachment->ascent;
                run.descent = br.attributes.attachment->descent;
            } else if (metrics) {
                run.ascent = pango::fromPango(pango_font_metrics_get_ascent(metrics));
                run.descent = pango::fromPango(pango_font_metrics_get_descent(metrics));
            }
            x += run.width;
            runs_.push_back(std::move(run));
        }
        if (metrics) pango_font_metrics_unref(metrics);
    }
}

TypesetLine::~TypesetLine() = default;

std::string TypesetLine::string() const {
    auto guard = TextEngine::shared().lock();
    PangoLayoutLine* line = pango_layout_get_line_readonly(source_->layout.get(), lineIndex_);
    return source_->text.string().substr(static_cast<std::size_t>(line->start_index),
                                         static_cast<std::size_t>(line->length));
}

Rect TypesetLine::glyphPathBounds() const {
    auto guard = TextEngine::shared().lock();
    PangoLayoutLine* line = pango_layout_get_line_readonly(source_->layout.get(), lineIndex_);
    PangoRectangle ink;
    pango_layout_line_get_extents(line, &ink, nullptr);
    return Rect(pango::fromPango(ink.x), -pango::fromPango(ink.y + ink.height), pango::fromPango(ink.width),
                pango::fromPango(ink.height));
}

void TypesetLine::drawRun(std::size_t index, GraphicsContext& context, Point at) const {
    if (index >= runs_.size()) return;
    const TypesetRun& run = runs_[index];
    cairo_t* cr = context.cairo();
    if (run.attributes.attachment) {
        const TextAttachment& a = *run.attributes.attachment;
        if (a.image) {
            context.saveGState();
            context.translate(at.x, at.y + a.ascent);
            context.scaleBy(1, -1);
            context.drawImage(*a.image, Rect(0, 0, a.size.width, a.ascent + a.descent));
            context.restoreGState();
        }
        return;
    }
    auto guard = TextEngine::shared().lock();
    PangoLayoutLine* line = pango_layout_get_line_readonly(source_->layout.get(), lineIndex_);
    const auto& u16 = source_->utf16At;
    // Byte range of the run within the source.
    const std::size_t localBegin = run.range.location - utf16Base_, localEnd = run.range.end() - utf16Base_;
    const auto bBegin = static_cast<std::size_t>(std::lower_bound(u16.begin(), u16.end(), localBegin) - u16.begin());
    const auto bEnd = static_cast<std::size_t>(std::lower_bound(u16.begin(), u16.end(), localEnd) - u16.begin());
    const Color color = run.attributes.foregroundColor.value_or(Color::black());
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, 1, -1);
    pango::setSourceColor(cr, color);
    double x = 0;
    for (GSList* g = line->runs; g; g = g->next) {
        auto* item = static_cast<PangoGlyphItem*>(g->data);
        const auto ib = static_cast<std::size_t>(item->item->offset);
        const auto ie = ib + static_cast<std::size_t>(item->item->length);
        const std::size_t b = std::max(ib, bBegin), e = std::min(ie, bEnd);
        if (b >= e || !item->item->analysis.font) continue;
        PangoGlyphString* glyphs = glyphsIn(item, b, e);
        cairo_move_to(cr, x, 0);
        pango_cairo_show_glyph_string(cr, item->item->analysis.font, glyphs);
        const double w = pango::fromPango(pango_glyph_string_get_width(glyphs));
        if (run.attributes.underlineStyle && *run.attributes.underlineStyle != UnderlineStyle::None) {
            PangoFontMetrics* m = pango_font_get_metrics(item->item->analysis.font, nullptr);
            const double position = pango::fromPango(pango_font_metrics_get_underline_position(m));
            const double thickness = std::max(0.5, pango::fromPango(pango_font_metrics_get_underline_thickness(m)));
            pango_font_metrics_unref(m);
            cairo_rectangle(cr, x, -position, w, thickness);
            cairo_fill(cr);
        }
        x += w;
        pango_glyph_string_free(glyphs);
    }
    cairo_restore(cr);
}

std::shared_ptr<TypesetLine> TypesetLine::lineOfString(const AttributedString& text) {
    auto& engine = TextEngine::shared();
    auto guard = engine.lock();
    if (!engine.context()) return nullptr;
    auto source = makeSource(text, 0);
    return std::make_shared<TypesetLine>(std::move(source), 0, 0);
}

std::shared_ptr<TypesetLine> TypesetLine::truncatedLine(const std::shared_ptr<TypesetLine>& line, double width,
                                                        const std::shared_ptr<TypesetLine>& token) {
    if (!line || line->range_.length == 0) return nullptr;
    if (line->width_ <= width + 1e-9) return line;
    auto guard = TextEngine::shared().lock();
    const double room = width - (token ? token->width_ : 0);
    // Keep the longest run of whole characters from the start that fits before the token.
    const auto& u16 = line->source_->utf16At;
    const std::size_t lineBegin = line->range_.location - line->utf16Base_;
    std::size_t keepEnd = lineBegin;  // UTF-16, local
    double x = 0;
    for (const auto& run : line->runs_) {
        if (x + run.width <= room + 1e-9) {
            x += run.width;
            keepEnd = run.range.end() - line->utf16Base_;
            continue;
        }
        // Part of this run: measure character by character.
        PangoLayoutLine* pl = pango_layout_get_line_readonly(line->source_->layout.get(), line->lineIndex_);
        const std::size_t localBegin = run.range.location - line->utf16Base_;
        const auto byteOf = [&](std::size_t u) {
            return static_cast<std::size_t>(std::lower_bound(u16.begin(), u16.end(), u) - u16.begin());
        };
        int startX = 0;
        pango_layout_line_index_to_x(pl, static_cast<int>(byteOf(localBegin)), FALSE, &startX);
        for (std::size_t u = localBegin + 1; u <= run.range.end() - line->utf16Base_; ++u) {
            const std::size_t b = byteOf(u);
            if (b < u16.size() && b > 0 && u16[b] != u) continue;  // inside a surrogate pair
            int endX = 0;
            pango_layout_line_index_to_x(pl, static_cast<int>(b), FALSE, &endX);
            if (x + pango::fromPango(endX - startX) > room + 1e-9) break;
            keepEnd = u;
        }
        break;
    }
    const std::size_t byteBegin =
        static_cast<std::size_t>(std::lower_bound(u16.begin(), u16.end(), lineBegin) - u16.begin());
    const std::size_t byteEnd =
        static_cast<std::size_t>(std::lower_bound(u16.begin(), u16.end(), keepEnd) - u16.begin());
    AttributedString kept = line->source_->text.substringBytes(byteBegin, byteEnd);
    if (token) kept.append(token->source_->text);
    auto source = makeSource(kept, 0);
    return std::make_shared<TypesetLine>(std::move(source), 0, line->range_.location);
}

TypesetFrame::TypesetFrame(const AttributedString& text, Size size) : size_(size) {
    if (text.string().empty()) return;
    auto& engine = TextEngine::shared();
    auto guard = engine.lock();
    if (!engine.context()) return;
    auto source = makeSource(text, size.width);
    PangoLayoutIter* it = pango_layout_get_iter(source->layout.get());
    int index = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        if (pango::fromPango(logical.y + logical.height) > size.height + 1e-6) break;
        const double baseline = pango::fromPango(pango_layout_iter_get_baseline(it));
        lines_.push_back(std::make_shared<TypesetLine>(source, index, 0));
        origins_.push_back(Point(pango::fromPango(logical.x), size.height - baseline));
        ++index;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
}

}  // namespace plat
