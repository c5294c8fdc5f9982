#pragma once
// A 2-D affine transform [a b 0; c d 0; tx ty 1] applied to row vectors:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.

#include "plat/Geometry.h"

namespace plat {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotation(double angle);

    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
    bool isIdentity() const { return *this == AffineTransform(); }

    /// this followed by other (the platform's concat(t1, t2)).
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform translate(double x, double y) const;  ///< translation first, then this
    AffineTransform scale(double sx, double sy) const;
    AffineTransform rotate(double angle) const;
    /// The inverse; a singular transform is returned unchanged, like the platform.
    AffineTransform inverted() const;
    bool isInvertible() const { return a * d - b * c != 0; }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    /// Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
};

}  // namespace plat
