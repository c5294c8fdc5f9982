#include "plat/TextEngine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>
#include <filesystem>

namespace plat {

namespace {

/// The fixed font files, looked for under PLAT_FONT_DIR (when set) and the
/// Debian locations of fonts-dejavu-core, fonts-wqy-microhei and fonts-noto-color-emoji.
std::vector<std::string> findFontFiles() {
    static const char* const names[] = {"DejaVuSans.ttf",         "DejaVuSans-Bold.ttf",
                                        "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf",
                                        "wqy-microhei.ttc",       "NotoColorEmoji.ttf"};
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("PLAT_FONT_DIR")) dirs.emplace_back(env);
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    dirs.emplace_back("/usr/share/fonts/truetype/wqy");
    dirs.emplace_back("/usr/share/fonts/truetype/noto");
    std::vector<std::string> found;
    for (const char* name : names) {
        for (const auto& dir : dirs) {
            std::filesystem::path p = std::filesystem::path(dir) / name;
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) {
                found.push_back(p.string());
                break;
            }
        }
    }
    return found;
}

}  // namespace

TextEngine& TextEngine::shared() {
    // Lives for the process: laid-out texts held by static objects may still
    // be released during exit, so the engine is never torn down.
    static TextEngine* engine = new TextEngine();
    return *engine;
}

TextEngine::TextEngine() {
    fontFiles_ = findFontFiles();
    FcConfig* config = FcConfigCreate();
    // Pango asks for the generic family "emoji" for emoji; it and the platform's emoji font name mean the
    // colour emoji font. Text without emoji never reaches it.
    static const char* const kEmojiAliases =
        "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
        "<alias binding=\"same\"><family>emoji</family><prefer><family>Noto Color Emoji</family></prefer></alias>"
        "<alias binding=\"same\"><family>Apple Color Emoji</family><prefer><family>Noto Color Emoji</family>"
        "</prefer></alias>"
        // The colour emoji font holds bitmaps of one size: scale them to the size asked for.
        "<match target=\"font\"><test name=\"family\"><string>Noto Color Emoji</string></test>"
        "<test name=\"outline\"><bool>false</bool></test>"
        "<edit name=\"matrix\" mode=\"assign\"><times><name>matrix</name><matrix>"
        "<divide><name target=\"pattern\">pixelsize</name><name target=\"font\">pixelsize</name></divide>"
        "<double>0</double><double>0</double>"
        "<divide><name target=\"pattern\">pixelsize</name><name target=\"font\">pixelsize</name></divide>"
        "</matrix></times></edit></match></fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kEmojiAliases), FcFalse);
    for (const auto& f : fontFiles_) {
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(f.c_str()));
    }
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!fontMap_) {
        FcConfigDestroy(config);
        return;
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config);
    FcConfigDestroy(config);  // the font map holds its own reference
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_), 72.0);
    context_ = pango_font_map_create_context(fontMap_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
    pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
}

TextEngine::~TextEngine() {
    auto guard = lock();
    if (context_) g_object_unref(context_);
    if (fontMap_) g_object_unref(fontMap_);
    context_ = nullptr;
    fontMap_ = nullptr;
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its parsed font sets and character maps for the life of
// the process (the engine above is never torn down); they are not leaks of
// this code base.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

}  // namespace plat
