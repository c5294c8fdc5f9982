#include "plat/Layer.h"

#include "plat/Animation.h"
#include "plat/View.h"

#include <algorithm>
#include <cstdio>

namespace plat {

Layer::Layer() = default;

Layer::~Layer() {
    for (auto& s : sublayers_) s->superlayer_ = nullptr;
}

void Layer::setBounds(const Rect& b) {
    const Size old = bounds_.size;
    bounds_ = b;
    if (old != b.size) boundsSizeChanged(old);
}

void Layer::boundsSizeChanged(Size oldSize) {
    if (view_) view_->boundsSizeDidChange(oldSize);
}

void Layer::setPosition(Point p) { position_ = p; }
void Layer::setAnchorPoint(Point p) { anchor_ = p; }
void Layer::setAffineTransform(const AffineTransform& t) { transform_ = t; }

AffineTransform Layer::transformToSuperlayer() const {
    // bounds space -> anchor-relative -> transform -> position.
    const double ax = bounds_.origin.x + anchor_.x * bounds_.size.width;
    const double ay = bounds_.origin.y + anchor_.y * bounds_.size.height;
    return AffineTransform::makeTranslation(-ax, -ay)
        .concat(transform_)
        .concat(AffineTransform::makeTranslation(position_.x, position_.y));
}

Rect Layer::frame() const {
    if (transform_.isIdentity()) {
        return {position_.x - anchor_.x * bounds_.size.width, position_.y - anchor_.y * bounds_.size.height,
                bounds_.size.width, bounds_.size.height};
    }
    return transformToSuperlayer().apply(bounds_);
}

void Layer::setFrame(const Rect& f) {
    const Rect s = f.standardized();
    if (transform_.isIdentity()) {
        position_ = {s.origin.x + anchor_.x * s.size.width, s.origin.y + anchor_.y * s.size.height};
        if (bounds_.size != s.size) setBounds(Rect(bounds_.origin, s.size));
    } else {
        // Keep the transform; fit the untransformed bounds so the result's box is the frame's centre.
        position_ = {s.midX() + (anchor_.x - 0.5) * bounds_.size.width,
                     s.midY() + (anchor_.y - 0.5) * bounds_.size.height};
    }
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index) {
    if (!layer || layer.get() == this) return;
    auto keep = layer;  // it may be our own sublayer already
    if (layer->superlayer_) layer->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superlayer_ = this;
}

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    insertSublayer(layer, it == sublayers_.end() ? 0 : static_cast<size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    if (layer && layer->superlayer_ == this) layer->removeFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    insertSublayer(layer,
                   it == sublayers_.end() ? sublayers_.size() : static_cast<size_t>(it - sublayers_.begin()) + 1);
}

void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    if (!parent) return;
    auto& subs = parent->sublayers_;
    auto it = std::find_if(subs.begin(), subs.end(), [&](auto& l) { return l.get() == this; });
    superlayer_ = nullptr;
    if (it != subs.end()) {
        auto keep = *it;  // do not die in the middle of the erase
        subs.erase(it);
    }
}

void Layer::drawInContext(GraphicsContext&) {}

Point Layer::convertToSuperlayer(Point p) const { return transformToSuperlayer().apply(p); }
Point Layer::convertFromSuperlayer(Point p) const { return transformToSuperlayer().inverted().apply(p); }

namespace {

/// This layer's bounds space -> the root's space.
AffineTransform toRoot(const Layer* l) {
    AffineTransform t;
    for (const Layer* cur = l; cur && cur->superlayer(); cur = cur->superlayer())
        t = t.concat(cur->transformToSuperlayer());
    return t;
}

}  // namespace

Point Layer::convertPointToLayer(Point p, const Layer* other) const {
    const Point root = toRoot(this).apply(p);
    return other ? toRoot(other).inverted().apply(root) : root;
}

Point Layer::convertPointFromLayer(Point p, const Layer* other) const {
    const Point root = other ? toRoot(other).apply(p) : p;
    return toRoot(this).inverted().apply(root);
}

Rect Layer::convertRectToLayer(const Rect& r, const Layer* other) const {
    AffineTransform t = toRoot(this);
    if (other) t = t.concat(toRoot(other).inverted());
    return t.apply(r);
}

Rect Layer::convertRectFromLayer(const Rect& r, const Layer* other) const {
    AffineTransform t = other ? toRoot(other) : AffineTransform();
    t = t.concat(toRoot(this).inverted());
    return t.apply(r);
}

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key) {
    if (!animation) return;
    removeAnimationForKey(key);
    auto copy = animation->copyAnimation();
    animations_.emplace_back(key, copy);
    copy->startOnLayer(*this, key);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    for (const auto& [k, a] : animations_)
        if (k == key) return a;
    return nullptr;
}

void Layer::removeAnimationForKey(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](auto& e) { return e.first == key; });
    if (it == animations_.end()) return;
    auto anim = it->second;
    animations_.erase(it);
    anim->stopped(false);
}

void Layer::removeAllAnimations() {
    auto all = std::move(animations_);
    animations_.clear();
    for (auto& [k, a] : all) a->stopped(false);
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, a] : animations_) keys.push_back(k);
    return keys;
}

std::string Layer::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<CALayer: %p; frame = ", static_cast<const void*>(this));
    return buf + stringFromRect(frame()) + ">";
}

}  // namespace plat
