#pragma once
// Small RAII helpers over pango and cairo objects, for the text and drawing code.

#include "plat/Color.h"
#include "plat/Font.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>

namespace plat {
struct TextAttributes;
}

namespace plat::pango {

/// Adds the pango attributes of a set of text attributes over bytes [begin, end).
void addRunAttributes(PangoAttrList* list, const TextAttributes& attributes, size_t begin, size_t end);

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

struct GObjectDeleter {
    void operator()(void* o) const {
        if (o) g_object_unref(o);
    }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

struct AttrListDeleter {
    void operator()(PangoAttrList* l) const { pango_attr_list_unref(l); }
};
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListDeleter>;

/// The description of a font: both families (so CJK falls back to WenQuanYi),
/// absolute size in points, weight and slant.
FontDescriptionPtr fontDescription(const Font& font);

/// A new layout on the shared engine's context. Hold the engine lock.
LayoutPtr newLayout();

inline double fromPango(int units) { return units / double(PANGO_SCALE); }
inline int toPango(double points) { return static_cast<int>(points * PANGO_SCALE + (points >= 0 ? 0.5 : -0.5)); }

inline void setSourceColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace plat::pango
