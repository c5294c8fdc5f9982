#pragma once
// A font: a family of the fixed font set, a point size and a weight/slant.
// The system font is DejaVu Sans with WenQuanYi Micro Hei for CJK text; any
// other requested name maps to the system font of the same weight, so text
// measures the same on every machine.

#include <string>

namespace plat {

class Font {
public:
    enum class Weight { Regular, Bold };
    enum class Usage { Regular, Emphasized, Oblique };  ///< how the system font was asked for

    Font() : Font(17.0) {}
    explicit Font(double pointSize, Weight weight = Weight::Regular, bool italic = false);

    static Font systemFontOfSize(double size);
    static Font boldSystemFontOfSize(double size);
    static Font italicSystemFontOfSize(double size);
    /// A named font: names containing "Bold", "Semibold", "Medium" or "Heavy" give the
    /// bold face, "Italic"/"Oblique" the slanted one; the family is always the system one.
    static Font fontWithName(const std::string& name, double size);
    /// The size labels and buttons use when none is given.
    static constexpr double systemFontSize() { return 17.0; }
    static constexpr double labelFontSize() { return 17.0; }
    static constexpr double buttonFontSize() { return 18.0; }
    static constexpr double smallSystemFontSize() { return 12.0; }

    double pointSize() const { return pointSize_; }
    Weight weight() const { return weight_; }
    bool isBold() const { return weight_ == Weight::Bold; }
    bool isItalic() const { return italic_; }
    Usage usage() const;
    Font fontWithSize(double size) const;

    std::string familyName() const;  ///< "DejaVu Sans"
    std::string fontName() const;    ///< "DejaVuSans", "DejaVuSans-Bold", ...

    // Metrics in points, from the font files.
    double ascender() const;
    double descender() const;   ///< negative, as on the platform
    double lineHeight() const;  ///< ascender - descender
    double capHeight() const;
    double xHeight() const;

    /// Pango font description text ("DejaVu Sans, WenQuanYi Micro Hei Bold 17px"-like).
    std::string pangoDescription() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    double pointSize_;
    Weight weight_;
    bool italic_;
};

}  // namespace plat
