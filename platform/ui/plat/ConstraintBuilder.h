#pragma once
// Builds the constraints of one view in plain calls, without a visual format
// language. Making a builder turns the view's autoresizing translation off;
// each call makes one constraint (inactive until activate()):
//
//     ConstraintBuilder(field)
//         .equal(LayoutAttribute::Left, view, 17)
//         .equal(LayoutAttribute::Right, view, -17)
//         .height(46)
//         .equal(LayoutAttribute::CenterY, view, -61).priority(LayoutPriority::DefaultLow)
//         .activate();
//
// A call whose views are gone makes nothing (and `last()` stays as it was).

#include "plat/Geometry.h"
#include "plat/LayoutConstraint.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {

class View;

class ConstraintBuilder {
public:
    explicit ConstraintBuilder(std::shared_ptr<View> view);

    /// view.attr == other.otherAttr * multiplier + constant (and the other relations).
    ConstraintBuilder& equal(LayoutAttribute attr, const std::shared_ptr<View>& other, LayoutAttribute otherAttr,
                             double constant = 0, double multiplier = 1);
    ConstraintBuilder& atLeast(LayoutAttribute attr, const std::shared_ptr<View>& other, LayoutAttribute otherAttr,
                               double constant = 0, double multiplier = 1);
    ConstraintBuilder& atMost(LayoutAttribute attr, const std::shared_ptr<View>& other, LayoutAttribute otherAttr,
                              double constant = 0, double multiplier = 1);
    /// The same attribute on both views.
    ConstraintBuilder& equal(LayoutAttribute attr, const std::shared_ptr<View>& other, double constant = 0);
    ConstraintBuilder& atLeast(LayoutAttribute attr, const std::shared_ptr<View>& other, double constant = 0);
    ConstraintBuilder& atMost(LayoutAttribute attr, const std::shared_ptr<View>& other, double constant = 0);

    ConstraintBuilder& width(double w, LayoutRelation relation = LayoutRelation::Equal);
    ConstraintBuilder& height(double h, LayoutRelation relation = LayoutRelation::Equal);
    ConstraintBuilder& size(Size s);
    /// Left, top, right and bottom at the insets inside `other`.
    ConstraintBuilder& edges(const std::shared_ptr<View>& other, EdgeInsets insets = {});
    /// Both centres on `other`'s.
    ConstraintBuilder& center(const std::shared_ptr<View>& other, Point offset = {});

    /// Priority and identifier of the constraint made last.
    ConstraintBuilder& priority(double p);
    ConstraintBuilder& identifier(std::string id);

    std::shared_ptr<LayoutConstraint> last() const { return made_.empty() ? nullptr : made_.back(); }
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return made_; }
    /// Activates everything made so far and answers it.
    std::vector<std::shared_ptr<LayoutConstraint>> activate();

private:
    ConstraintBuilder& make(LayoutAttribute attr, LayoutRelation relation, const std::shared_ptr<View>& other,
                            LayoutAttribute otherAttr, double multiplier, double constant);

    std::shared_ptr<View> view_;
    std::vector<std::shared_ptr<LayoutConstraint>> made_;
};

}  // namespace plat
