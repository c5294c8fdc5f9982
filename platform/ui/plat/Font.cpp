#include "plat/Font.h"

#include "plat/PangoSupport.h"
#include "plat/TextEngine.h"

#include <pango/pangocairo.h>

#include <map>
#include <tuple>

namespace plat {

namespace {

struct Metrics {
    double ascender = 0;
    double descender = 0;
    double capHeight = 0;
    double xHeight = 0;
};

Metrics measure(const Font& font) {
    static std::map<std::tuple<double, bool, bool>, Metrics> cache;
    auto& engine = TextEngine::shared();
    auto guard = engine.lock();
    const auto key = std::make_tuple(font.pointSize(), font.isBold(), font.isItalic());
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Metrics m;
    if (engine.context()) {
        auto desc = pango::fontDescription(font);
        PangoFontMetrics* fm = pango_context_get_metrics(engine.context(), desc.get(), nullptr);
        m.ascender = pango_font_metrics_get_ascent(fm) / double(PANGO_SCALE);
        m.descender = -pango_font_metrics_get_descent(fm) / double(PANGO_SCALE);
        pango_font_metrics_unref(fm);
        // Cap and x heights: the ink tops of "H" and "x" above the baseline.
        auto inkHeight = [&](const char* glyph) {
            auto layout = pango::newLayout();
            pango_layout_set_font_description(layout.get(), desc.get());
            pango_layout_set_text(layout.get(), glyph, -1);
            PangoRectangle ink;
            pango_layout_get_extents(layout.get(), &ink, nullptr);
            return pango::fromPango(pango_layout_get_baseline(layout.get()) - ink.y);
        };
        m.capHeight = inkHeight("H");
        m.xHeight = inkHeight("x");
    }
    cache.emplace(key, m);
    return m;
}

bool containsAny(const std::string& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (s.find(w) != std::string::npos) return true;
    return false;
}

}  // namespace

Font::Font(double pointSize, Weight weight, bool italic) : pointSize_(pointSize), weight_(weight), italic_(italic) {}

Font Font::systemFontOfSize(double size) { return Font(size); }
Font Font::boldSystemFontOfSize(double size) { return Font(size, Weight::Bold); }
Font Font::italicSystemFontOfSize(double size) { return Font(size, Weight::Regular, true); }

Font Font::fontWithName(const std::string& name, double size) {
    const bool bold = containsAny(name, {"Bold", "bold", "Semibold", "Medium", "Heavy", "Black"});
    const bool italic = containsAny(name, {"Italic", "Oblique", "italic"});
    return Font(size, bold ? Weight::Bold : Weight::Regular, italic);
}

Font::Usage Font::usage() const {
    if (isBold()) return Usage::Emphasized;
    if (italic_) return Usage::Oblique;
    return Usage::Regular;
}

Font Font::fontWithSize(double size) const { return Font(size, weight_, italic_); }

std::string Font::familyName() const { return TextEngine::primaryFamily(); }

std::string Font::fontName() const {
    if (isBold() && italic_) return "DejaVuSans-BoldOblique";
    if (isBold()) return "DejaVuSans-Bold";
    if (italic_) return "DejaVuSans-Oblique";
    return "DejaVuSans";
}

double Font::ascender() const { return measure(*this).ascender; }
double Font::descender() const { return measure(*this).descender; }
double Font::lineHeight() const {
    const auto m = measure(*this);
    return m.ascender - m.descender;
}
double Font::capHeight() const { return measure(*this).capHeight; }
double Font::xHeight() const { return measure(*this).xHeight; }

std::string Font::pangoDescription() const {
    auto desc = pango::fontDescription(*this);
    char* s = pango_font_description_to_string(desc.get());
    std::string out = s ? s : "";
    g_free(s);
    return out;
}

}  // namespace plat
