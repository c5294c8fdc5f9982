#pragma once
// The one text engine of the process: a private fontconfig set holding only
// the bundled font files (DejaVu Sans and WenQuanYi Micro Hei), a pango font
// map over it at 72 dpi (one pango unit per 1/1024 point), unhinted metrics
// and unrounded glyph positions, so layout is identical on every machine and
// at every drawing scale.
//
// Thread safety: pango font maps are not thread safe, so every use of the
// engine holds its lock (`lock()`); TextLayout and the renderer do so.

#include <mutex>
#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace plat {

class TextEngine {
public:
    static TextEngine& shared();

    /// The font files found (empty when none of the fixed fonts is installed).
    const std::vector<std::string>& fontFiles() const { return fontFiles_; }
    bool isReady() const { return context_ != nullptr && !fontFiles_.empty(); }
    /// The primary and fallback family names.
    static const char* primaryFamily() { return "DejaVu Sans"; }
    static const char* cjkFamily() { return "WenQuanYi Micro Hei"; }

    /// Lock to hold while using the context or any layout made from it.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }
    PangoContext* context() const { return context_; }

    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

private:
    TextEngine();
    ~TextEngine();

    std::recursive_mutex mutex_;
    std::vector<std::string> fontFiles_;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
};

}  // namespace plat
