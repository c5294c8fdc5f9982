#include "plat/PangoSupport.h"

#include "plat/TextEngine.h"

#include <string>

namespace plat::pango {

FontDescriptionPtr fontDescription(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    const std::string families = std::string(TextEngine::primaryFamily()) + "," + TextEngine::cjkFamily();
    pango_font_description_set_family(d, families.c_str());
    pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(d, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, font.isItalic() ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    return FontDescriptionPtr(d);
}

LayoutPtr newLayout() { return LayoutPtr(pango_layout_new(TextEngine::shared().context())); }

}  // namespace plat::pango
