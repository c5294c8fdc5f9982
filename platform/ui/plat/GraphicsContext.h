#pragma once
// A drawing context over cairo, in points: either an offscreen bitmap context
// (the platform's image context: a size in points, opaque or not, a scale) or
// a wrapper around a cairo context the renderer draws into.
//
// A thread keeps a stack of current contexts (`pushCurrent`/`popCurrent`), so
// drawing code can ask for `GraphicsContext::current()` like the platform's
// current-context call. Not thread safe: one context belongs to one thread.

#include "plat/AffineTransform.h"
#include "plat/Bitmap.h"
#include "plat/Color.h"
#include "plat/Font.h"
#include "plat/Geometry.h"
#include "plat/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace plat {

class Image;

class GraphicsContext {
public:
    enum class LineCap { Butt, Round, Square };
    enum class LineJoin { Miter, Round, Bevel };
    enum class BlendMode { Normal, Clear, Copy, Multiply, SourceIn, SourceAtop, DestinationIn, DestinationOut };

    /// An offscreen context of `size` points at `scale` pixels per point (0: the
    /// preferred screen scale); opaque contexts start white-less black like the
    /// platform (fully opaque black), others transparent.
    static std::unique_ptr<GraphicsContext> makeImageContext(Size size, bool opaque, double scale);
    /// Wraps a cairo context (not owned) whose user space is in points.
    GraphicsContext(cairo_t* cr, Size size, double scale);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairo() const { return cr_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }

    // State.
    void saveGState();
    void restoreGState();
    void translate(double tx, double ty);
    void scaleBy(double sx, double sy);
    void rotate(double angle);
    void concat(const AffineTransform& t);
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    void setFillColor(const Color& c) { fill_ = c; }
    void setStrokeColor(const Color& c) { stroke_ = c; }
    void setLineWidth(double w);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setLineDash(const std::vector<double>& lengths, double phase = 0);
    void setShadow(Size offset, double blur, const Color& color);

    // Paths.
    void beginPath();
    void moveTo(double x, double y);
    void addLineTo(double x, double y);
    /// Arc around a centre from startAngle to endAngle (radians); `clockwise`
    /// in the screen's sense (y down) means increasing angles.
    void addArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise);
    /// Rounded corner towards (x1, y1) then (x2, y2) with the given radius.
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
    void addCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addEllipseInRect(const Rect& r);
    void closePath();
    Point currentPoint() const;

    // Painting.
    void fillPath();
    void eoFillPath();
    void strokePath();
    void clip();
    void clipToRect(const Rect& r);
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);
    void fillEllipseInRect(const Rect& r);
    void strokeEllipseInRect(const Rect& r);
    void fillRoundedRect(const Rect& r, double radius);
    /// A linear gradient from `start` to `end` over the clip, through colour stops at locations 0...1 (in
    /// order); `extendStart`/`extendEnd` continue the end colours past the two points, else nothing is drawn there.
    struct GradientStop {
        double location;
        Color color;
    };
    void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end, bool extendStart = false,
                            bool extendEnd = false);

    /// Draws an image into a rectangle: honours cap insets (nine-part stretch),
    /// template rendering (filled with `tint`) and orientation.
    void drawImage(const Image& image, const Rect& r, double alpha = 1.0, const Color* tint = nullptr);
    /// Draws a laid-out text with its top-left at `origin`.
    void drawText(const TextLayout& layout, Point origin, const Color& color);
    /// Lays out and draws a text inside a rectangle.
    void drawText(const std::string& text, const Rect& r, const Font& font, const Color& color,
                  TextAlignment alignment = TextAlignment::Left, LineBreakMode mode = LineBreakMode::ByWordWrapping,
                  int numberOfLines = 0);

    /// A snapshot of an image context's pixels; null for wrapped contexts.
    std::shared_ptr<Image> makeImage() const;

    /// The calling thread's current context (top of its stack), or null.
    static GraphicsContext* current();
    static void pushCurrent(GraphicsContext* context);
    static void popCurrent();

private:
    void applyColor(const Color& c);

    cairo_t* cr_ = nullptr;
    bool ownsContext_ = false;
    std::shared_ptr<Bitmap> bitmap_;
    cairo_surface_t* surface_ = nullptr;
    Size size_;
    double scale_ = 1;
    double alpha_ = 1;
    Color fill_ = Color::black();
    Color stroke_ = Color::black();
};

}  // namespace plat
