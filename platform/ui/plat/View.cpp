#include "plat/View.h"

#include "plat/GestureRecognizer.h"
#include "plat/GraphicsContext.h"
#include "plat/LayoutEngine.h"
#include "plat/UIRuntime.h"
#include "plat/ViewController.h"
#include "plat/Window.h"

#include <algorithm>
#include <cstdio>

namespace plat {

namespace {

struct AnimationState {
    bool enabled = true;
    int depth = 0;        // nesting of animation blocks
    double duration = 0;  // of the innermost block
    int pending = 0;      // completions not yet run
};

AnimationState& animationState() {
    static AnimationState state;
    return state;
}

}  // namespace

View::View() : layer_(std::make_shared<Layer>()) { layer_->view_ = this; }

View::View(const Rect& frame) : View() { setFrame(frame); }

View::~View() {
    for (auto& s : subviews_) s->superview_ = nullptr;
    for (auto& r : recognizers_) r->setView(nullptr);
    for (auto& c : constraints_) c->holder_ = nullptr;
    layer_->view_ = nullptr;
}

// ---- Geometry -------------------------------------------------------------------

Rect View::frame() const { return layer_->frame(); }

void View::setFrame(const Rect& frame) {
    const Rect old = layer_->frame();
    layer_->setFrame(frame);
    if (old != layer_->frame()) {
        geometryDidChange();
        notifyObservers("frame", Value(stringFromRect(layer_->frame())));
    }
}

Rect View::bounds() const { return layer_->bounds(); }

void View::setBounds(const Rect& bounds) {
    const Rect old = layer_->bounds();
    layer_->setBounds(bounds);
    if (old != bounds) {
        if (old.size != bounds.size) geometryDidChange();
        notifyObservers("bounds", Value(stringFromRect(bounds)));
    }
}

Point View::center() const { return layer_->position(); }

void View::setCenter(Point center) {
    const Rect old = layer_->frame();
    layer_->setPosition(center);
    if (old != layer_->frame()) {
        geometryDidChange();
        notifyObservers("frame", Value(stringFromRect(layer_->frame())));
    }
}

AffineTransform View::transform() const { return layer_->affineTransform(); }

void View::setTransform(const AffineTransform& t) { layer_->setAffineTransform(t); }

void View::boundsSizeDidChange(Size oldSize) {
    setNeedsLayout();
    if (autoresizesSubviews_) {
        for (auto& s : subviews_) s->resizeWithOldSuperviewSize(oldSize);
    }
}

void View::resizeWithOldSuperviewSize(Size old) {
    const unsigned mask = autoresizingMask_;
    if (mask == Autoresizing::None || !superview_) return;
    const Size now = superview_->bounds().size;
    Rect f = frame();
    // Shares one axis's change among its flexible parts in proportion to their sizes.
    auto distribute = [](double delta, double oldTotal, double& lead, double& size, bool flexLead, bool flexSize,
                         bool flexTrail) {
        const double trail = oldTotal - lead - size;
        const int count = int(flexLead) + int(flexSize) + int(flexTrail);
        if (count == 0 || delta == 0) return;
        const double sum = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
        auto share = [&](double part) { return sum != 0 ? delta * part / sum : delta / count; };
        const double dLead = flexLead ? share(lead) : 0;
        const double dSize = flexSize ? share(size) : 0;
        lead += dLead;
        size += dSize;
    };
    double x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
    distribute(now.width - old.width, old.width, x, w, mask & Autoresizing::FlexibleLeftMargin,
               mask & Autoresizing::FlexibleWidth, mask & Autoresizing::FlexibleRightMargin);
    distribute(now.height - old.height, old.height, y, h, mask & Autoresizing::FlexibleTopMargin,
               mask & Autoresizing::FlexibleHeight, mask & Autoresizing::FlexibleBottomMargin);
    setFrame(Rect(x, y, w, h));
}

// ---- Hierarchy ------------------------------------------------------------------

std::shared_ptr<View> View::superview() const {
    if (!superview_) return nullptr;
    return std::static_pointer_cast<View>(superview_->weak_from_this().lock());
}

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& viewArg, size_t index) {
    ui::assertMainThread("View::insertSubview");
    // A copy: the argument may be an element of subviews_, which this reorders.
    const std::shared_ptr<View> view = viewArg;
    if (!view || view.get() == this) return;
    if (view->superview_ == this) {
        // Reorder only.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const size_t from = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        if (index > from) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        view->layer_->removeFromSuperlayer();
        if (index + 1 < subviews_.size())
            layer_->insertSublayerBelow(view->layer_, subviews_[index + 1]->layer_.get());
        else
            layer_->addSublayer(view->layer_);
        return;
    }
    attachSubview(view, std::min(index, subviews_.size()));
}

void View::attachSubview(const std::shared_ptr<View>& view, size_t index) {
    auto keep = view;
    Window* oldWindow = view->window();
    Window* newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->propagateWindowChange(oldWindow, newWindow, true);
    if (view->superview_) view->detachFromSuperview(true);
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    if (index + 1 < subviews_.size())
        layer_->insertSublayerBelow(view->layer_, subviews_[index + 1]->layer_.get());
    else
        layer_->addSublayer(view->layer_);
    if (oldWindow != newWindow) view->propagateWindowChange(oldWindow, newWindow, false);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    view->setNeedsLayout();
    setNeedsLayout();
    if (LayoutEngine::subtreeUsesConstraints(*view)) constraintsDidChange();
    if (view->tintColor_ == std::nullopt) view->propagateTintChange();
}

void View::detachFromSuperview(bool notify) {
    View* parent = superview_;
    if (!parent) return;
    auto keep = sharedView();
    if (notify) parent->willRemoveSubview(this);
    dropConstraintsLeavingTree();
    auto& subs = parent->subviews_;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [&](auto& v) { return v.get() == this; }), subs.end());
    superview_ = nullptr;
    layer_->removeFromSuperlayer();
    parent->setNeedsLayout();
    if (LayoutEngine::subtreeUsesConstraints(*this)) constraintsDirty_ = true;
}

void View::removeFromSuperview() {
    ui::assertMainThread("View::removeFromSuperview");
    if (!superview_) return;
    auto keep = sharedView();
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) {
        // A first responder that leaves its window resigns.
        if (View* fr = findFirstResponder()) fr->resignFirstResponder();
        propagateWindowChange(oldWindow, nullptr, true);
    }
    detachFromSuperview(true);
    if (oldWindow) propagateWindowChange(oldWindow, nullptr, false);
    didMoveToSuperview();
}

void View::propagateWindowChange(Window* oldWindow, Window* newWindow, bool before) {
    if (before)
        willMoveToWindow(newWindow);
    else
        didMoveToWindow();
    for (auto& s : std::vector<std::shared_ptr<View>>(subviews_))
        s->propagateWindowChange(oldWindow, newWindow, before);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    insertSubview(view, it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    insertSubview(view, it == subviews_.end() ? 0 : static_cast<size_t>(it - subviews_.begin()));
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it != subviews_.end()) insertSubview(*it, subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it != subviews_.end()) insertSubview(*it, 0);
}

void View::exchangeSubviewAtIndex(size_t a, size_t b) {
    if (a >= subviews_.size() || b >= subviews_.size() || a == b) return;
    std::swap(subviews_[a], subviews_[b]);
    // The subviews' layers take the new order; standalone sublayers stay where they are.
    size_t next = 0;
    for (auto& l : layer_->sublayers_) {
        if (l->view_ && l->view_->superview_ == this) l = subviews_[next++]->layer_;
    }
}

bool View::isDescendantOfView(const View* view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

std::shared_ptr<View> View::viewWithTag(long tag) {
    if (tag_ == tag) return sharedView();
    for (auto& s : subviews_)
        if (auto found = s->viewWithTag(tag)) return found;
    return nullptr;
}

// ---- Look -----------------------------------------------------------------------

void View::setHidden(bool hidden) {
    if (hidden == layer_->isHidden()) return;
    if (hidden) {
        if (View* fr = findFirstResponder()) fr->resignFirstResponder();
    }
    layer_->setHidden(hidden);
    notifyObservers("hidden", Value(hidden));
}

void View::setBackgroundColor(std::optional<Color> c) { layer_->setBackgroundColor(c); }

Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return Color::systemBlue();
}

void View::setTintColor(std::optional<Color> c) {
    tintColor_ = c;
    propagateTintChange();
}

void View::propagateTintChange() {
    tintColorDidChange();
    for (auto& s : subviews_)
        if (!s->tintColor_) s->propagateTintChange();
}

// ---- Layout ---------------------------------------------------------------------

void View::setNeedsLayout() {
    needsLayout_ = true;
    if (Window* w = window()) w->scheduleLayoutPass();
}

void View::layoutIfNeeded() {
    LayoutEngine::updateIfNeeded(*this);
    if (needsLayout_) {
        needsLayout_ = false;
        ViewController* vc = viewController_;
        if (vc) vc->viewWillLayoutSubviews();
        layoutSubviews();
        if (vc) vc->viewDidLayoutSubviews();
    }
    for (auto& s : std::vector<std::shared_ptr<View>>(subviews_)) s->layoutIfNeeded();
}

void View::layoutSubviews() { LayoutEngine::updateIfNeeded(*this); }

// ---- Constraints ----------------------------------------------------------------

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& c) {
    if (!c || c->holder_ == this) return;
    if (c->holder_) c->holder_->removeConstraint(c);
    constraints_.push_back(c);
    c->holder_ = this;
    constraintsDidChange();
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs) {
    for (const auto& c : cs) addConstraint(c);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& c) {
    auto it = std::find(constraints_.begin(), constraints_.end(), c);
    if (it == constraints_.end()) return;
    c->holder_ = nullptr;
    constraints_.erase(it);
    constraintsDidChange();
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs) {
    for (const auto& c : cs) removeConstraint(c);
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool t) {
    if (t == translatesAutoresizing_) return;
    translatesAutoresizing_ = t;
    constraintsDidChange();
}

void View::setContentHuggingPriority(double p, LayoutAxis axis) {
    hugging_[static_cast<int>(axis)] = p;
    if (engineManaged_) constraintsDidChange();
}

void View::setContentCompressionResistancePriority(double p, LayoutAxis axis) {
    compression_[static_cast<int>(axis)] = p;
    if (engineManaged_) constraintsDidChange();
}

void View::invalidateIntrinsicContentSize() {
    if (engineManaged_ || (!translatesAutoresizing_ && superview_)) constraintsDidChange();
}

void View::setNeedsUpdateConstraints() {
    needsUpdateConstraints_ = true;
    constraintsDidChange();
}

void View::updateConstraintsIfNeeded() {
    for (auto& s : std::vector<std::shared_ptr<View>>(subviews_)) s->updateConstraintsIfNeeded();
    if (!needsUpdateConstraints_) return;
    needsUpdateConstraints_ = false;
    updateConstraints();
}

void View::constraintsDidChange() {
    View* root = this;
    while (root->superview_) root = root->superview_;
    root->constraintsDirty_ = true;
    setNeedsLayout();
    if (superview_) superview_->setNeedsLayout();
}

void View::geometryDidChange() {
    if (!engineManaged_ && !engineInput_) return;
    if (!LayoutEngine::isApplying())
        constraintsDidChange();
    else if (engineInput_)
        LayoutEngine::noteInputMovedWhileApplying();
}

void View::dropConstraintsLeavingTree() {
    for (View* holder = superview_; holder; holder = holder->superview_) {
        std::vector<std::shared_ptr<LayoutConstraint>> leaving;
        for (const auto& c : holder->constraints_) {
            auto a = c->firstItem();
            auto b = c->secondItem();
            if ((a && a->isDescendantOfView(this)) || (b && b->isDescendantOfView(this))) leaving.push_back(c);
        }
        holder->removeConstraints(leaving);
    }
}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    const Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame(Rect(f.origin, s));
}

void View::drawContent(GraphicsContext& ctx) {
    if (!drawsContent()) return;
    GraphicsContext::pushCurrent(&ctx);
    drawRect(bounds());
    GraphicsContext::popCurrent();
}

// ---- Coordinates ----------------------------------------------------------------

Point View::convertPointToView(Point p, const View* view) const {
    return layer_->convertPointToLayer(p, view ? view->layer_.get() : nullptr);
}

Point View::convertPointFromView(Point p, const View* view) const {
    return layer_->convertPointFromLayer(p, view ? view->layer_.get() : nullptr);
}

Rect View::convertRectToView(const Rect& r, const View* view) const {
    return layer_->convertRectToLayer(r, view ? view->layer_.get() : nullptr);
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
    return layer_->convertRectFromLayer(r, view ? view->layer_.get() : nullptr);
}

// ---- Hit testing ----------------------------------------------------------------

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
    if (!pointInside(point, event)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto sub = *it;
        const Point q = sub->layer_->convertFromSuperlayer(point);
        if (auto hit = sub->hitTest(q, event)) return hit;
    }
    return sharedView();
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

// ---- Responder ------------------------------------------------------------------

Responder* View::nextResponder() const {
    if (viewController_) return viewController_;
    return superview_;
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder() == this;
}

View* View::findFirstResponder() {
    Window* w = window();
    if (!w) return nullptr;
    Responder* fr = w->firstResponder();
    auto* v = dynamic_cast<View*>(fr);
    return (v && v->isDescendantOfView(this)) ? v : nullptr;
}

bool View::endEditing(bool force) {
    View* fr = findFirstResponder();
    if (!fr) return false;
    if (!force && !fr->canResignFirstResponder()) return false;
    return fr->resignFirstResponder();
}

// ---- Gestures -------------------------------------------------------------------

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (auto* old = recognizer->view(); old && old != this) old->removeGestureRecognizer(recognizer.get());
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
    recognizers_.push_back(recognizer);
    recognizer->setView(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return;
    auto keep = *it;
    recognizers_.erase(it);
    keep->setView(nullptr);
}

// ---- Observation ----------------------------------------------------------------

int View::addObserver(const std::string& key, std::function<void(const Value&)> callback) {
    const int token = nextObserverToken_++;
    observers_.emplace(token, std::make_pair(key, std::move(callback)));
    return token;
}

void View::removeObserver(int token) { observers_.erase(token); }

void View::notifyObservers(const std::string& key, const Value& value) {
    if (observers_.empty()) return;
    std::vector<std::function<void(const Value&)>> calls;
    for (auto& [t, entry] : observers_)
        if (entry.first == key) calls.push_back(entry.second);
    for (auto& c : calls) c(value);
}

// ---- Animations -----------------------------------------------------------------

void View::animateWithDuration(double duration, double delay, unsigned options, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    auto& st = animationState();
    const bool animated = st.enabled && duration > 0;
    ++st.depth;
    const double saved = st.duration;
    st.duration = animated ? duration : 0;
    if (animations) animations();
    st.duration = saved;
    --st.depth;
    if (!completion) return;
    ++st.pending;
    ui::runOnMainAfter(animated ? delay + duration : 0, [completion = std::move(completion)] {
        --animationState().pending;
        completion(true);
    });
}

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    animateWithDuration(duration, 0, 0, animations, std::move(completion));
}

void View::transitionWithView(const std::shared_ptr<View>&, double duration, unsigned options,
                              const std::function<void()>& animations, std::function<void(bool)> completion) {
    animateWithDuration(duration, 0, options, animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
    auto& st = animationState();
    const bool saved = st.enabled;
    st.enabled = false;
    if (actions) actions();
    st.enabled = saved;
}

bool View::areAnimationsEnabled() { return animationState().enabled; }
void View::setAnimationsEnabled(bool enabled) { animationState().enabled = enabled; }
int View::pendingAnimationCount() { return animationState().pending; }
bool View::isInsideAnimationBlock() { return animationState().depth > 0; }
double View::currentAnimationDuration() { return animationState().duration; }

std::string View::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<%s: %p; frame = ", className().c_str(), static_cast<const void*>(this));
    std::string s = buf + stringFromRect(frame());
    if (tag_) s += "; tag = " + std::to_string(tag_);
    if (isHidden()) s += "; hidden = YES";
    return s + ">";
}

}  // namespace plat
