#include "plat/Geometry.h"

#include <charconv>
#include <limits>
#include <vector>

namespace plat {

Rect Rect::null() {
    const double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, 0, 0};
}

bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

Rect Rect::standardized() const {
    Rect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double Rect::minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
double Rect::maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
double Rect::maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
double Rect::midY() const { return origin.y + size.height / 2; }

bool Rect::contains(Point p) const {
    if (isNull() || isEmpty()) return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& r) const {
    if (isNull() || r.isNull()) return false;
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const { return !intersection(r).isNull(); }

Rect Rect::intersection(const Rect& r) const {
    if (isNull() || r.isNull()) return null();
    const double x0 = std::max(minX(), r.minX());
    const double y0 = std::max(minY(), r.minY());
    const double x1 = std::min(maxX(), r.maxX());
    const double y1 = std::min(maxY(), r.maxY());
    if (x1 < x0 || y1 < y0) return null();
    // Touching edges meet in a zero-size rectangle only when neither is empty.
    if ((x1 == x0 || y1 == y0) && (isEmpty() || r.isEmpty())) return null();
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
    if (isNull()) return r.standardized();
    if (r.isNull()) return standardized();
    const double x0 = std::min(minX(), r.minX());
    const double y0 = std::min(minY(), r.minY());
    const double x1 = std::max(maxX(), r.maxX());
    const double y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull()) return *this;
    Rect s = standardized();
    s.origin.x += dx;
    s.origin.y += dy;
    s.size.width -= 2 * dx;
    s.size.height -= 2 * dy;
    if (s.size.width < 0 || s.size.height < 0) return null();
    return s;
}

Rect Rect::inset(const EdgeInsets& e) const {
    return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
}

Rect Rect::offsetBy(double dx, double dy) const {
    if (isNull()) return *this;
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::integral() const {
    if (isNull()) return *this;
    Rect s = standardized();
    const double x0 = std::floor(s.minX());
    const double y0 = std::floor(s.minY());
    const double x1 = std::ceil(s.maxX());
    const double y1 = std::ceil(s.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string formatGeometryNumber(double v) {
    if (v == 0) return "0";  // also folds -0
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string stringFromPoint(Point p) {
    return "{" + formatGeometryNumber(p.x) + ", " + formatGeometryNumber(p.y) + "}";
}

std::string stringFromSize(Size s) {
    return "{" + formatGeometryNumber(s.width) + ", " + formatGeometryNumber(s.height) + "}";
}

std::string stringFromRect(const Rect& r) {
    return "{" + stringFromPoint(r.origin) + ", " + stringFromSize(r.size) + "}";
}

std::string stringFromEdgeInsets(const EdgeInsets& e) {
    return "{" + formatGeometryNumber(e.top) + ", " + formatGeometryNumber(e.left) + ", " +
           formatGeometryNumber(e.bottom) + ", " + formatGeometryNumber(e.right) + "}";
}

namespace {

/// Every number in the text, in order; anything else separates them.
std::vector<double> numbersIn(const std::string& s) {
    std::vector<double> out;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        const char c = *p;
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            double v = 0;
            const char* start = (c == '+') ? p + 1 : p;
            auto res = std::from_chars(start, end, v);
            if (res.ec == std::errc()) {
                out.push_back(v);
                p = res.ptr;
                continue;
            }
        }
        ++p;
    }
    return out;
}

double at(const std::vector<double>& v, size_t i) { return i < v.size() ? v[i] : 0.0; }

}  // namespace

Point pointFromString(const std::string& s) {
    auto n = numbersIn(s);
    return {at(n, 0), at(n, 1)};
}

Size sizeFromString(const std::string& s) {
    auto n = numbersIn(s);
    return {at(n, 0), at(n, 1)};
}

Rect rectFromString(const std::string& s) {
    auto n = numbersIn(s);
    return {at(n, 0), at(n, 1), at(n, 2), at(n, 3)};
}

}  // namespace plat
