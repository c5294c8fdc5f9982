#pragma once
// A rectangle of the screen: geometry (frame, bounds, centre, transform, in
// points with double precision), a list of subviews in drawing order, look
// (background colour, alpha, hidden, clipping, a layer with corner radius,
// border and shadow), layout (autoresizing masks, layoutSubviews,
// setNeedsLayout / layoutIfNeeded), coordinate conversion and hit-testing.
//
// Ownership: a view holds its subviews strongly; `superview()` is a back
// link the parent clears when it drops the child or goes away, so building
// subviews inside a constructor is fine. Create views with
// std::make_shared<T>(...).
//
// Views are main-thread objects (debug builds assert).

#include "plat/AffineTransform.h"
#include "plat/Color.h"
#include "plat/Geometry.h"
#include "plat/Layer.h"
#include "plat/LayoutAnchor.h"
#include "plat/LayoutConstraint.h"
#include "plat/Responder.h"
#include "plat/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class GestureRecognizer;
class GraphicsContext;
class ViewController;
class Window;

enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

/// Autoresizing mask bits (values as the platform numbers them).
namespace Autoresizing {
inline constexpr unsigned None = 0;
inline constexpr unsigned FlexibleLeftMargin = 1;
inline constexpr unsigned FlexibleWidth = 2;
inline constexpr unsigned FlexibleRightMargin = 4;
inline constexpr unsigned FlexibleTopMargin = 8;
inline constexpr unsigned FlexibleHeight = 16;
inline constexpr unsigned FlexibleBottomMargin = 32;
}  // namespace Autoresizing

/// View animation option bits (the ones that matter headless).
namespace AnimationOptions {
inline constexpr unsigned LayoutSubviews = 1 << 0;
inline constexpr unsigned AllowUserInteraction = 1 << 1;
inline constexpr unsigned BeginFromCurrentState = 1 << 2;
inline constexpr unsigned Repeat = 1 << 3;
inline constexpr unsigned Autoreverse = 1 << 4;
inline constexpr unsigned CurveEaseInOut = 0 << 16;
inline constexpr unsigned CurveEaseIn = 1 << 16;
inline constexpr unsigned CurveEaseOut = 2 << 16;
inline constexpr unsigned CurveLinear = 3 << 16;
}  // namespace AnimationOptions

/// The size a view answers when it has no intrinsic size in a dimension.
inline constexpr double kNoIntrinsicMetric = -1;

/// One block of text a view draws by itself (a paragraph of a page), with
/// its frame in the view's bounds space.
struct ViewTextBlock {
    std::string text;
    Rect frame;
};

class View : public Responder {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    // Geometry -------------------------------------------------------------------
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const;
    virtual void setBounds(const Rect& bounds);
    Point center() const;
    void setCenter(Point center);
    AffineTransform transform() const;
    void setTransform(const AffineTransform& t);

    // Hierarchy ------------------------------------------------------------------
    std::shared_ptr<View> superview() const;
    View* superviewPtr() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviewAtIndex(size_t a, size_t b);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;  ///< true for the view itself
    /// Depth-first search of this view and its subviews, in order.
    std::shared_ptr<View> viewWithTag(long tag);
    /// The window this view is in, or null.
    Window* window() const;
    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }

    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}

    // Look -----------------------------------------------------------------------
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    bool isHidden() const { return layer_->isHidden(); }
    virtual void setHidden(bool hidden);
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double a) { layer_->setOpacity(a); }
    bool isOpaque() const { return layer_->isOpaque(); }
    void setOpaque(bool o) { layer_->setOpaque(o); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool c) { layer_->setMasksToBounds(c); }
    std::optional<Color> backgroundColor() const { return layer_->backgroundColor(); }
    virtual void setBackgroundColor(std::optional<Color> c);
    /// The tint: this view's own, else the superview's, else the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> c);
    virtual void tintColorDidChange() {}
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m) { contentMode_ = m; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool e) { multipleTouchEnabled_ = e; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned m) { autoresizingMask_ = m; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string l) { accessibilityLabel_ = std::move(l); }
    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setIsAccessibilityElement(bool e) { accessibilityElement_ = e; }

    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& sharedLayer() const { return layer_; }

    // Layout ---------------------------------------------------------------------
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    /// Lays out this view (when marked) and then its subtree.
    void layoutIfNeeded();
    /// Positions subviews; the default does nothing beyond autoresizing.
    virtual void layoutSubviews();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    virtual Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
    /// Resizes this view by its mask after the superview's size changed from oldSize.
    void resizeWithOldSuperviewSize(Size oldSuperviewSize);

    // Constraints ----------------------------------------------------------------
    // Views with translatesAutoresizingMaskIntoConstraints off that active
    // constraints mention are placed by the layout pass (LayoutEngine.h);
    // other views keep their frames and take part as fixed rectangles.
    /// The constraints this view holds, in the order added.
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    /// Holds (activates) a constraint here; taken from a previous holder.
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    /// On (the default for views made in code): the frame is fixed input to
    /// the layout pass. Off: constraints decide the frame.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool t);
    /// Priority of the constraint keeping the view from growing beyond its
    /// intrinsic size (250 by default).
    double contentHuggingPriorityForAxis(LayoutAxis axis) const { return hugging_[static_cast<int>(axis)]; }
    void setContentHuggingPriority(double priority, LayoutAxis axis);
    /// Priority of the constraint keeping the view from shrinking below its
    /// intrinsic size (750 by default).
    double contentCompressionResistancePriorityForAxis(LayoutAxis axis) const {
        return compression_[static_cast<int>(axis)];
    }
    void setContentCompressionResistancePriority(double priority, LayoutAxis axis);
    /// Tells the layout pass that intrinsicContentSize() changed (content setters call it).
    void invalidateIntrinsicContentSize();
    /// Asks for updateConstraints() before the next layout pass.
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const { return needsUpdateConstraints_; }
    /// Runs updateConstraints() in this subtree where asked (subviews first).
    void updateConstraintsIfNeeded();
    /// A subclass's chance to adjust its constraints before a layout pass.
    virtual void updateConstraints() {}
    /// Whether the last layout pass placed this view by its constraints.
    bool isPlacedByConstraints() const { return engineManaged_; }

    LayoutXAxisAnchor leftAnchor() { return {weakView(), LayoutAttribute::Left}; }
    LayoutXAxisAnchor rightAnchor() { return {weakView(), LayoutAttribute::Right}; }
    LayoutXAxisAnchor leadingAnchor() { return {weakView(), LayoutAttribute::Leading}; }
    LayoutXAxisAnchor trailingAnchor() { return {weakView(), LayoutAttribute::Trailing}; }
    LayoutXAxisAnchor centerXAnchor() { return {weakView(), LayoutAttribute::CenterX}; }
    LayoutYAxisAnchor topAnchor() { return {weakView(), LayoutAttribute::Top}; }
    LayoutYAxisAnchor bottomAnchor() { return {weakView(), LayoutAttribute::Bottom}; }
    LayoutYAxisAnchor centerYAnchor() { return {weakView(), LayoutAttribute::CenterY}; }
    LayoutDimension widthAnchor() { return {weakView(), LayoutAttribute::Width}; }
    LayoutDimension heightAnchor() { return {weakView(), LayoutAttribute::Height}; }

    // Drawing --------------------------------------------------------------------
    /// Custom drawing of a subclass into GraphicsContext::current(), in bounds coordinates.
    virtual void drawRect(const Rect& rect) {}
    /// Whether the renderer should call drawRect (subclasses that draw return true).
    virtual bool drawsContent() const { return false; }
    /// What the renderer draws for this view between its background and its
    /// subviews; built-in views draw their text, images and control parts here.
    virtual void drawContent(GraphicsContext& ctx);
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    /// The texts a view draws itself beyond its text (the visible blocks of
    /// a drawn page), in reading order, for the test driver and screen reports.
    virtual std::vector<ViewTextBlock> visibleTextBlocks() const { return {}; }

    // Coordinates ----------------------------------------------------------------
    /// Converts between this view's bounds space and another view's (null: window).
    Point convertPointToView(Point p, const View* view) const;
    Point convertPointFromView(Point p, const View* view) const;
    Rect convertRectToView(const Rect& r, const View* view) const;
    Rect convertRectFromView(const Rect& r, const View* view) const;

    // Hit testing ----------------------------------------------------------------
    /// The deepest visible, interactive descendant containing the point (in bounds space).
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;

    // Responder ------------------------------------------------------------------
    Responder* nextResponder() const override;
    bool isFirstResponder() const override;
    /// Makes the first responder in this subtree resign; answers whether it did.
    bool endEditing(bool force);
    /// The first responder within this view's subtree, or null.
    View* findFirstResponder();

    // Gestures -------------------------------------------------------------------
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    /// A chance to refuse a recognizer before it begins (controls refuse taps of their ancestors).
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }

    // The view controller whose root view this is (set by the controller).
    ViewController* owningViewController() const { return viewController_; }
    void setOwningViewController(ViewController* vc) { viewController_ = vc; }

    // Observation: callbacks on changes of observable keys ("frame", "bounds",
    // "hidden", and keys subclasses announce, such as "contentOffset" and "text").
    int addObserver(const std::string& key, std::function<void(const Value& newValue)> callback);
    void removeObserver(int token);

    // Animations -----------------------------------------------------------------
    /// Runs `animations` at once (the model takes its end values) and calls
    /// `completion(true)` when the clock passes delay + duration. With
    /// animations disabled the completion comes on the next main-queue turn.
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations, std::function<void(bool)> completion = {});
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion = {});
    static void transitionWithView(const std::shared_ptr<View>& view, double duration, unsigned options,
                                   const std::function<void()>& animations, std::function<void(bool)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    /// Animations whose completion has not run yet (the test driver waits for 0).
    static int pendingAnimationCount();
    /// Whether code runs inside an animation block (and its duration).
    static bool isInsideAnimationBlock();
    static double currentAnimationDuration();

    std::string description() const override;

protected:
    void notifyObservers(const std::string& key, const Value& value);
    /// Called by the layer after the bounds size changed.
    virtual void boundsSizeDidChange(Size oldSize);
    /// Text of the view for descriptions and the test driver (labels, buttons...).
    friend class Layer;
    friend class LayoutConstraint;
    friend class LayoutEngine;

private:
    void attachSubview(const std::shared_ptr<View>& view, size_t index);
    void detachFromSuperview(bool notify);
    void propagateWindowChange(Window* oldWindow, Window* newWindow, bool before);
    void propagateTintChange();
    std::weak_ptr<View> weakView() { return std::static_pointer_cast<View>(shared_from_this()); }
    /// Marks the constraint system of this view's tree for solving and asks for layout.
    void constraintsDidChange();
    /// A frame change of a view the last solve read or placed.
    void geometryDidChange();
    /// Drops constraints held above this view that mention views of its subtree.
    void dropConstraintsLeavingTree();

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    ViewController* viewController_ = nullptr;
    long tag_ = 0;
    std::optional<Color> tintColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    unsigned autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool accessibilityElement_ = false;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    std::map<int, std::pair<std::string, std::function<void(const Value&)>>> observers_;
    int nextObserverToken_ = 1;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    double hugging_[2] = {LayoutPriority::DefaultLow, LayoutPriority::DefaultLow};
    double compression_[2] = {LayoutPriority::DefaultHigh, LayoutPriority::DefaultHigh};
    bool translatesAutoresizing_ = true;
    bool needsUpdateConstraints_ = false;
    bool constraintsDirty_ = false;  // at the root of a tree: its constraints need solving
    bool engineManaged_ = false;     // the last solve placed this view
    bool engineInput_ = false;       // the last solve read this view's frame
};

}  // namespace plat
