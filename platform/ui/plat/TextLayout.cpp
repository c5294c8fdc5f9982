#include "plat/TextLayout.h"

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

/// A layout of `text` configured from the options (wrapping width, font, alignment).
pango::LayoutPtr makeLayout(const std::string& text, const TextLayoutOptions& o) {
    auto layout = pango::newLayout();
    auto desc = pango::fontDescription(o.font);
    pango_layout_set_font_description(layout.get(), desc.get());
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    pango_layout_set_width(layout.get(), o.width > 0 ? pango::toPango(o.width) : -1);
    pango_layout_set_wrap(layout.get(),
                          o.lineBreakMode == LineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout.get(), pangoAlignment(o.alignment));
    pango_layout_set_justify(layout.get(), o.alignment == TextAlignment::Justified);
    pango_layout_set_spacing(layout.get(), pango::toPango(o.lineSpacing));
    return layout;
}

struct Extent {
    Rect frame;
    double baseline;
    int start;
    int length;
};

std::vector<Extent> lineExtents(PangoLayout* layout) {
    std::vector<Extent> out;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        // Trailing white space does not count towards a line's width.
        const char* text = pango_layout_get_text(layout);
        int end = line->start_index + line->length;
        while (end > line->start_index && (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == '\t' ||
                                           text[end - 1] == '\r'))
            --end;
        int width = logical.width;
        if (end < line->start_index + line->length) {
            int x = 0;
            pango_layout_line_index_to_x(line, end, FALSE, &x);
            width = std::max(0, x);
        }
        out.push_back({Rect(pango::fromPango(logical.x), pango::fromPango(logical.y), pango::fromPango(width),
                            pango::fromPango(logical.height)),
                       pango::fromPango(pango_layout_iter_get_baseline(it)), line->start_index, line->length});
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return out;
}

}  // namespace

struct TextLayout::Impl {
    struct Placed {
        PangoLayout* layout;  // owned by `layouts`
        int lineIndex;
        double dx;  // shift of the layout's own coordinates into ours
        double dy;
    };
    std::vector<pango::LayoutPtr> layouts;
    std::vector<Placed> placed;
};

TextLayout::TextLayout(std::string text, TextLayoutOptions options)
    : text_(std::move(text)), options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    if (text_.empty()) return;
    auto& engine = TextEngine::shared();
    auto guard = engine.lock();
    if (!engine.context()) return;

    auto main = makeLayout(text_, options_);
    const auto extents = lineExtents(main.get());
    int keep = static_cast<int>(extents.size());
    if (options_.numberOfLines > 0) keep = std::min(keep, options_.numberOfLines);
    if (options_.height > 0) {
        int fit = 0;
        while (fit < keep && extents[fit].frame.maxY() <= options_.height + 1e-6) ++fit;
        keep = std::max(1, fit);
    }
    dropped_ = keep < static_cast<int>(extents.size());

    for (int i = 0; i < keep; ++i) {
        const auto& e = extents[i];
        const bool last = i == keep - 1;
        if (last && dropped_ && pangoEllipsize(options_.lineBreakMode) != PANGO_ELLIPSIZE_NONE) {
            // The last kept line stands for the rest of its paragraph; when the
            // dropped text lies in later paragraphs the line still ends in "…".
            const size_t from = static_cast<size_t>(e.start);
            size_t to = text_.find('\n', from);
            if (to == std::string::npos) to = text_.size();
            std::string rest = text_.substr(from, to - from);
            while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
            TextLayoutOptions single = options_;
            single.lineSpacing = 0;
            auto probe = makeLayout(rest, single);
            pango_layout_set_ellipsize(probe.get(), pangoEllipsize(options_.lineBreakMode));
            if (pango_layout_get_line_count(probe.get()) == 1 && !pango_layout_is_ellipsized(probe.get()) &&
                options_.lineBreakMode == LineBreakMode::ByTruncatingTail) {
                rest += kEllipsis;
                pango_layout_set_text(probe.get(), rest.data(), static_cast<int>(rest.size()));
            }
            const auto pe = lineExtents(probe.get()).front();
            const double top = e.frame.minY();
            PangoLayoutLine* pl = pango_layout_get_line_readonly(probe.get(), 0);
            std::string shown;
            // The shown text: the glyph items of an ellipsized line hold the "…" itself.
            for (GSList* r = pl->runs; r; r = r->next) {
                auto* run = static_cast<PangoGlyphItem*>(r->data);
                if (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                    shown += kEllipsis;
                else
                    shown.append(pango_layout_get_text(probe.get()) + run->item->offset, run->item->length);
            }
            if (!pango_layout_is_ellipsized(probe.get())) shown = rest;
            lines_.push_back({shown, Rect(pe.frame.origin.x, top, pe.frame.size.width, pe.frame.size.height),
                              top + pe.baseline, true});
            impl_->placed.push_back({probe.get(), 0, 0, top});
            impl_->layouts.push_back(std::move(probe));
        } else {
            std::string lt = text_.substr(static_cast<size_t>(e.start), static_cast<size_t>(e.length));
            lines_.push_back({lt, e.frame, e.baseline, false});
            impl_->placed.push_back({main.get(), i, 0, 0});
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

bool TextLayout::isTruncated() const {
    if (lines_.empty() || !lines_.back().truncated) return false;
    const auto& t = lines_.back().text;
    return t.find(kEllipsis) != std::string::npos;
}

void TextLayout::draw(cairo_t* cr, Point origin, const Color& color) const {
    if (lines_.empty() || color.isClear()) return;
    auto guard = TextEngine::shared().lock();
    cairo_save(cr);
    pango::setSourceColor(cr, color);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto& p = impl_->placed[i];
        PangoLayoutLine* line = pango_layout_get_line_readonly(p.layout, p.lineIndex);
        // Line x: the logical box's x (alignment) minus the line's own logical x.
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        const double x = origin.x + lines_[i].frame.origin.x - pango::fromPango(logical.x);
        cairo_move_to(cr, x, origin.y + lines_[i].baseline);
        pango_cairo_show_layout_line(cr, line);
    }
    cairo_restore(cr);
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
