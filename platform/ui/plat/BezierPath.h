#pragma once
// A vector path made of moves, lines, curves, arcs and closes, with stroke
// settings; it fills, strokes or clips the current graphics context and
// stands as the path of a shape layer.

#include "plat/AffineTransform.h"
#include "plat/Geometry.h"
#include "plat/GraphicsContext.h"
#include "plat/Object.h"

#include <memory>
#include <vector>

namespace plat {

class BezierPath : public Object {
public:
    BezierPath() = default;
    static std::shared_ptr<BezierPath> bezierPath() { return std::make_shared<BezierPath>(); }
    static std::shared_ptr<BezierPath> bezierPathWithRect(const Rect& r);
    static std::shared_ptr<BezierPath> bezierPathWithOvalInRect(const Rect& r);
    static std::shared_ptr<BezierPath> bezierPathWithRoundedRect(const Rect& r, double cornerRadius);
    static std::shared_ptr<BezierPath> bezierPathWithArcCenter(Point center, double radius, double startAngle,
                                                               double endAngle, bool clockwise);

    void moveToPoint(Point p);
    void addLineToPoint(Point p);
    void addCurveToPoint(Point end, Point control1, Point control2);
    void addQuadCurveToPoint(Point end, Point control);
    void addArcWithCenter(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void closePath();
    void removeAllPoints() { elements_.clear(); }
    void appendPath(const BezierPath& other);
    void applyTransform(const AffineTransform& t);
    bool isEmpty() const { return elements_.empty(); }
    Point currentPoint() const { return current_; }

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    GraphicsContext::LineCap lineCapStyle() const { return cap_; }
    void setLineCapStyle(GraphicsContext::LineCap c) { cap_ = c; }
    GraphicsContext::LineJoin lineJoinStyle() const { return join_; }
    void setLineJoinStyle(GraphicsContext::LineJoin j) { join_ = j; }
    bool usesEvenOddFillRule() const { return evenOdd_; }
    void setUsesEvenOddFillRule(bool e) { evenOdd_ = e; }

    /// Adds the path to a context's current path.
    void addToContext(GraphicsContext& ctx) const;
    /// Fill, stroke or clip the current context (GraphicsContext::current()).
    void fill() const;
    void stroke() const;
    void addClip() const;
    /// The smallest rectangle holding every point of the path (control points included).
    Rect bounds() const;
    /// Whether the filled path contains the point.
    bool containsPoint(Point p) const;

private:
    enum class Kind { Move, Line, Curve, Arc, Close };
    struct Element {
        Kind kind;
        Point p[3];
        double radius = 0, start = 0, end = 0;
        bool clockwise = true;
    };
    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
    double lineWidth_ = 1;
    GraphicsContext::LineCap cap_ = GraphicsContext::LineCap::Butt;
    GraphicsContext::LineJoin join_ = GraphicsContext::LineJoin::Miter;
    bool evenOdd_ = false;
};

}  // namespace plat
