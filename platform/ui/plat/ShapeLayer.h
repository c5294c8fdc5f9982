#pragma once
// A layer that draws a shape: a path filled and stroked.

#include "plat/BezierPath.h"
#include "plat/Layer.h"

#include <memory>
#include <optional>
#include <vector>

namespace plat {

class ShapeLayer : public Layer {
public:
    std::shared_ptr<BezierPath> path() const { return path_; }
    void setPath(std::shared_ptr<BezierPath> p) { path_ = std::move(p); }
    std::optional<Color> fillColor() const { return fill_; }
    void setFillColor(std::optional<Color> c) { fill_ = c; }
    std::optional<Color> strokeColor() const { return stroke_; }
    void setStrokeColor(std::optional<Color> c) { stroke_ = c; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    const std::vector<double>& lineDashPattern() const { return dash_; }
    void setLineDashPattern(std::vector<double> d) { dash_ = std::move(d); }
    GraphicsContext::LineCap lineCap() const { return cap_; }
    void setLineCap(GraphicsContext::LineCap c) { cap_ = c; }

    void drawInContext(GraphicsContext& ctx) override;

private:
    std::shared_ptr<BezierPath> path_;
    std::optional<Color> fill_ = Color::black();
    std::optional<Color> stroke_;
    double lineWidth_ = 1;
    std::vector<double> dash_;
    GraphicsContext::LineCap cap_ = GraphicsContext::LineCap::Butt;
};

}  // namespace plat
