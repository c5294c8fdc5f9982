#include "plat/ConstraintBuilder.h"

#include "plat/View.h"

namespace plat {

ConstraintBuilder::ConstraintBuilder(std::shared_ptr<View> view) : view_(std::move(view)) {
    if (view_) view_->setTranslatesAutoresizingMaskIntoConstraints(false);
}

ConstraintBuilder& ConstraintBuilder::make(LayoutAttribute attr, LayoutRelation relation,
                                           const std::shared_ptr<View>& other, LayoutAttribute otherAttr,
                                           double multiplier, double constant) {
    if (auto c = LayoutConstraint::constraintWithItem(
            view_, attr, relation, other, other ? otherAttr : LayoutAttribute::NotAnAttribute, multiplier, constant))
        made_.push_back(std::move(c));
    return *this;
}

ConstraintBuilder& ConstraintBuilder::equal(LayoutAttribute attr, const std::shared_ptr<View>& other,
                                            LayoutAttribute otherAttr, double constant, double multiplier) {
    return make(attr, LayoutRelation::Equal, other, otherAttr, multiplier, constant);
}

ConstraintBuilder& ConstraintBuilder::atLeast(LayoutAttribute attr, const std::shared_ptr<View>& other,
                                              LayoutAttribute otherAttr, double constant, double multiplier) {
    return make(attr, LayoutRelation::GreaterThanOrEqual, other, otherAttr, multiplier, constant);
}

ConstraintBuilder& ConstraintBuilder::atMost(LayoutAttribute attr, const std::shared_ptr<View>& other,
                                             LayoutAttribute otherAttr, double constant, double multiplier) {
    return make(attr, LayoutRelation::LessThanOrEqual, other, otherAttr, multiplier, constant);
}

ConstraintBuilder& ConstraintBuilder::equal(LayoutAttribute attr, const std::shared_ptr<View>& other, double constant) {
    return equal(attr, other, attr, constant);
}

ConstraintBuilder& ConstraintBuilder::atLeast(LayoutAttribute attr, const std::shared_ptr<View>& other,
                                              double constant) {
    return atLeast(attr, other, attr, constant);
}

ConstraintBuilder& ConstraintBuilder::atMost(LayoutAttribute attr, const std::shared_ptr<View>& other,
                                             double constant) {
    return atMost(attr, other, attr, constant);
}

ConstraintBuilder& ConstraintBuilder::width(double w, LayoutRelation relation) {
    return make(LayoutAttribute::Width, relation, nullptr, LayoutAttribute::NotAnAttribute, 1, w);
}

ConstraintBuilder& ConstraintBuilder::height(double h, LayoutRelation relation) {
    return make(LayoutAttribute::Height, relation, nullptr, LayoutAttribute::NotAnAttribute, 1, h);
}

ConstraintBuilder& ConstraintBuilder::size(Size s) { return width(s.width).height(s.height); }

ConstraintBuilder& ConstraintBuilder::edges(const std::shared_ptr<View>& other, EdgeInsets insets) {
    return equal(LayoutAttribute::Left, other, insets.left)
        .equal(LayoutAttribute::Top, other, insets.top)
        .equal(LayoutAttribute::Right, other, -insets.right)
        .equal(LayoutAttribute::Bottom, other, -insets.bottom);
}

ConstraintBuilder& ConstraintBuilder::center(const std::shared_ptr<View>& other, Point offset) {
    return equal(LayoutAttribute::CenterX, other, offset.x).equal(LayoutAttribute::CenterY, other, offset.y);
}

ConstraintBuilder& ConstraintBuilder::priority(double p) {
    if (auto c = last()) c->setPriority(p);
    return *this;
}

ConstraintBuilder& ConstraintBuilder::identifier(std::string id) {
    if (auto c = last()) c->setIdentifier(std::move(id));
    return *this;
}

std::vector<std::shared_ptr<LayoutConstraint>> ConstraintBuilder::activate() {
    LayoutConstraint::activateConstraints(made_);
    return made_;
}

}  // namespace plat
