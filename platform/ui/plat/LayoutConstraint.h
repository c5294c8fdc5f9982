#pragma once
// A layout constraint: a linear relation between one attribute of a view and
// an attribute of another view (or a constant),
//
//     first.attribute  (== | <= | >=)  multiplier * second.attribute + constant
//
// at a priority from 1 to 1000 (1000: required). Constraints are made
// inactive; activating one adds it to the closest common ancestor of its
// views, and views whose translatesAutoresizingMaskIntoConstraints is off
// are then placed by the layout pass (see LayoutEngine.h). Leading and
// trailing are left and right (the layout runs left to right).
//
// A constraint holds its views weakly; a view holds the constraints added to
// it. Main thread only.

#include "plat/Error.h"
#include "plat/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class View;

enum class LayoutAttribute {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
};

enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

enum class LayoutAxis { Horizontal = 0, Vertical = 1 };

namespace LayoutPriority {
inline constexpr double Required = 1000;
inline constexpr double DefaultHigh = 750;
inline constexpr double DefaultLow = 250;
inline constexpr double FittingSizeLevel = 50;
}  // namespace LayoutPriority

/// The axis an attribute lies on (NotAnAttribute: horizontal).
LayoutAxis layoutAxisOfAttribute(LayoutAttribute a);
/// Width and height.
bool isSizeAttribute(LayoutAttribute a);
/// "left", "centerY", ...
const char* layoutAttributeName(LayoutAttribute a);

class LayoutConstraint : public Object {
public:
    /// A new inactive constraint; an error for combinations that mean
    /// nothing: a missing first view, a position attribute against no view,
    /// a second view without an attribute, positions of different axes, or a
    /// position against a size. (Width and height may relate: aspect ratios.)
    static Result<std::shared_ptr<LayoutConstraint>> create(const std::shared_ptr<View>& view1, LayoutAttribute attr1,
                                                            LayoutRelation relation, const std::shared_ptr<View>& view2,
                                                            LayoutAttribute attr2, double multiplier, double constant);
    /// As create; null (and a message on stderr) for a combination that means nothing.
    static std::shared_ptr<LayoutConstraint> constraintWithItem(const std::shared_ptr<View>& view1,
                                                                LayoutAttribute attr1, LayoutRelation relation,
                                                                const std::shared_ptr<View>& view2,
                                                                LayoutAttribute attr2, double multiplier,
                                                                double constant);

    std::shared_ptr<View> firstItem() const { return first_.lock(); }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    std::shared_ptr<View> secondItem() const { return second_.lock(); }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }
    /// Whether the constraint was made against a second view (it may have gone since).
    bool hasSecondItem() const { return secondAttribute_ != LayoutAttribute::NotAnAttribute; }

    double constant() const { return constant_; }
    void setConstant(double c);
    double priority() const { return priority_; }
    /// Clamped to 1...1000.
    void setPriority(double p);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string id) { identifier_ = std::move(id); }

    /// Active: held by a view. Activating adds it to the closest common
    /// ancestor of its views; it stays inactive (with a message on stderr)
    /// when the views share no ancestor. Deactivating removes it from its holder.
    bool isActive() const { return holder_ != nullptr; }
    void setActive(bool active);
    /// Activation with the reason of a failure.
    Status activate();
    /// The view holding it (null while inactive).
    View* holder() const { return holder_; }

    static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    /// Whether the constraint mentions the view.
    bool references(const View* view) const;

    /// "UILabel:0x….left == UIView:0x….left + 17 @250" (the priority only when optional).
    std::string description() const override;

    /// Where a layout pass reports required constraints that could not all
    /// hold: a message and the constraints involved. Null: written to stderr.
    using ConflictHandler =
        std::function<void(const std::string& message, const std::vector<std::shared_ptr<LayoutConstraint>>&)>;
    static void setConflictHandler(ConflictHandler handler);
    static void reportConflict(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

private:
    LayoutConstraint() = default;
    void changed();
    friend class View;

    std::weak_ptr<View> first_;
    std::weak_ptr<View> second_;
    LayoutAttribute firstAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutAttribute secondAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutRelation relation_ = LayoutRelation::Equal;
    double multiplier_ = 1;
    double constant_ = 0;
    double priority_ = LayoutPriority::Required;
    std::string identifier_;
    View* holder_ = nullptr;  // set and cleared by the holding view
};

}  // namespace plat
