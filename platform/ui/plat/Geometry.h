#pragma once
// Plane geometry in points with double precision: points, sizes, rectangles,
// edge insets. The y axis grows downwards, as on screen.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace plat {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double px, double py) : x(px), y(py) {}
    static constexpr Point zero() { return {}; }

    friend constexpr bool operator==(const Point&, const Point&) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, double f) { return {a.x * f, a.y * f}; }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    static constexpr Size zero() { return {}; }

    friend constexpr bool operator==(const Size&, const Size&) = default;
    friend constexpr Size operator*(Size s, double f) { return {s.width * f, s.height * f}; }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}
    static constexpr EdgeInsets zero() { return {}; }

    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

/// A rectangle by origin and size. Operations standardise negative sizes the
/// way the phone platform does (origin moved, size made positive).
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}
    static constexpr Rect zero() { return {}; }
    /// The "null" rectangle: what an empty intersection yields.
    static Rect null();

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    bool isNull() const;
    bool isEmpty() const;  ///< null, or zero width or height
    Rect standardized() const;

    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    double width() const { return std::fabs(size.width); }
    double height() const { return std::fabs(size.height); }
    Point center() const { return {midX(), midY()}; }

    bool contains(Point p) const;  ///< half-open: min edges in, max edges out
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const;
    Rect intersection(const Rect& r) const;  ///< null when they do not meet
    Rect unionWith(const Rect& r) const;
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;
    Rect offsetBy(double dx, double dy) const;
    Rect integral() const;  ///< smallest rect with whole-number edges containing this one
};

/// Texts in the platform's notation: "{x, y}", "{w, h}", "{{x, y}, {w, h}}",
/// "{top, left, bottom, right}". Numbers print in the shortest exact form.
std::string stringFromPoint(Point p);
std::string stringFromSize(Size s);
std::string stringFromRect(const Rect& r);
std::string stringFromEdgeInsets(const EdgeInsets& e);
/// Lenient parsing of the forms above; missing numbers read as 0, like the platform.
Point pointFromString(const std::string& s);
Size sizeFromString(const std::string& s);
Rect rectFromString(const std::string& s);

/// Shortest text that reads back to the same double ("12", "0.5", "-3.25").
std::string formatGeometryNumber(double v);

}  // namespace plat
