#pragma once
// A layer filled with a linear gradient between colour stops.

#include "plat/Color.h"
#include "plat/Layer.h"

#include <vector>

namespace plat {

class GradientLayer : public Layer {
public:
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> c) { colors_ = std::move(c); }
    /// Stops 0...1; evenly spread when empty.
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> l) { locations_ = std::move(l); }
    /// Unit coordinates of the bounds.
    Point startPoint() const { return start_; }
    void setStartPoint(Point p) { start_ = p; }
    Point endPoint() const { return end_; }
    void setEndPoint(Point p) { end_ = p; }

    void drawInContext(GraphicsContext& ctx) override;

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point start_{0.5, 0};
    Point end_{0.5, 1};
};

}  // namespace plat
