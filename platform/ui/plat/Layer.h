#pragma once
// A layer: the geometry and look of one rectangle in a tree. Every view has
// one (the view forwards its frame, bounds, centre, transform, alpha, hidden,
// clipping and background colour to it); layers may also stand alone as
// sublayers (lines, borders, shapes) that the renderer draws.
//
// Geometry: `position` is where the anchor point (unit coordinates of the
// bounds, 0.5/0.5 by default) sits in the superlayer; `frame` is derived.
// A superlayer holds its sublayers strongly; a sublayer's link up is a plain
// back pointer cleared when the superlayer goes or drops it.
//
// Main thread only, like views.

#include "plat/AffineTransform.h"
#include "plat/Color.h"
#include "plat/Geometry.h"
#include "plat/Object.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Animation;
class GraphicsContext;
class Image;
class View;

class Layer : public Object {
public:
    Layer();
    ~Layer() override;

    // Geometry.
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& b);
    Point position() const { return position_; }
    void setPosition(Point p);
    Point anchorPoint() const { return anchor_; }
    void setAnchorPoint(Point p);
    AffineTransform affineTransform() const { return transform_; }
    void setAffineTransform(const AffineTransform& t);
    Rect frame() const;
    void setFrame(const Rect& f);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z) { zPosition_ = z; }

    // Look.
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c) { backgroundColor_ = c; }
    double opacity() const { return opacity_; }
    void setOpacity(double o) { opacity_ = o; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { masksToBounds_ = m; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    std::optional<Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> c) { borderColor_ = c; }
    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> c) { shadowColor_ = c; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    /// Image contents drawn over the background, scaled to the bounds.
    std::shared_ptr<Image> contents() const { return contents_; }
    void setContents(std::shared_ptr<Image> image) { contents_ = std::move(image); }
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double s) { contentsScale_ = s; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Tree.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return superlayer_; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void removeFromSuperlayer();

    /// The view this layer backs, or null for a standalone layer.
    View* delegateView() const { return view_; }

    // Display.
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }
    /// Own content of a standalone layer subclass (shapes, gradients); the
    /// context's origin is the bounds' origin. Does nothing by default.
    virtual void drawInContext(GraphicsContext& ctx);

    // Coordinates.
    /// Maps a point of this layer's bounds space into the superlayer's space.
    Point convertToSuperlayer(Point p) const;
    Point convertFromSuperlayer(Point p) const;
    /// Between any two layers of one tree (null: the root of this layer's tree).
    Point convertPointToLayer(Point p, const Layer* other) const;
    Point convertPointFromLayer(Point p, const Layer* other) const;
    Rect convertRectToLayer(const Rect& r, const Layer* other) const;
    Rect convertRectFromLayer(const Rect& r, const Layer* other) const;
    /// The transform from this layer's bounds space to its superlayer's space.
    AffineTransform transformToSuperlayer() const;

    // Animations, by key. A finite animation that is removed on completion
    // leaves when the clock passes its end (see Animation).
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;

    std::string description() const override;

private:
    friend class View;
    void boundsSizeChanged(Size oldSize);

    Rect bounds_;
    Point position_;
    Point anchor_{0.5, 0.5};
    AffineTransform transform_;
    double zPosition_ = 0;
    std::optional<Color> backgroundColor_;
    double opacity_ = 1;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_ = Color::black();
    std::optional<Color> shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    bool opaque_ = false;
    std::shared_ptr<Image> contents_;
    double contentsScale_ = 1;
    std::string name_;
    bool needsDisplay_ = false;

    std::vector<std::shared_ptr<Layer>> sublayers_;
    Layer* superlayer_ = nullptr;
    View* view_ = nullptr;
    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> animations_;
};

}  // namespace plat
