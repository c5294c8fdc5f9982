#pragma once
// Anchors: a view's attribute as a value that makes constraints against
// another anchor of the same kind (x-axis with x-axis, y-axis with y-axis,
// dimension with dimension or a constant), so mismatched attributes do not
// compile:
//
//     field->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), 17)->setActive(true);
//     field->heightAnchor().constraintEqualToConstant(46)->setActive(true);
//
// The constraints come back inactive, like the ones made by LayoutConstraint::create.

#include "plat/LayoutConstraint.h"

#include <memory>

namespace plat {

class View;

class LayoutAnchorBase {
public:
    LayoutAnchorBase(std::weak_ptr<View> view, LayoutAttribute attribute)
        : view_(std::move(view)), attribute_(attribute) {}

    std::shared_ptr<View> item() const { return view_.lock(); }
    LayoutAttribute attribute() const { return attribute_; }

protected:
    /// self (relation) multiplier * other + constant; null when a view is gone.
    std::shared_ptr<LayoutConstraint> make(LayoutRelation relation, const LayoutAnchorBase* other, double multiplier,
                                           double constant) const;

private:
    std::weak_ptr<View> view_;
    LayoutAttribute attribute_;
};

template <class Self>
class LayoutAnchor : public LayoutAnchorBase {
public:
    using LayoutAnchorBase::LayoutAnchorBase;

    std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(const Self& other, double constant = 0) const {
        return make(LayoutRelation::Equal, &other, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(const Self& other,
                                                                           double constant = 0) const {
        return make(LayoutRelation::GreaterThanOrEqual, &other, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchor(const Self& other, double constant = 0) const {
        return make(LayoutRelation::LessThanOrEqual, &other, 1, constant);
    }
};

class LayoutXAxisAnchor : public LayoutAnchor<LayoutXAxisAnchor> {
public:
    using LayoutAnchor::LayoutAnchor;
};

class LayoutYAxisAnchor : public LayoutAnchor<LayoutYAxisAnchor> {
public:
    using LayoutAnchor::LayoutAnchor;
};

class LayoutDimension : public LayoutAnchor<LayoutDimension> {
public:
    using LayoutAnchor::LayoutAnchor;

    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const {
        return make(LayoutRelation::Equal, nullptr, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const {
        return make(LayoutRelation::GreaterThanOrEqual, nullptr, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const {
        return make(LayoutRelation::LessThanOrEqual, nullptr, 1, constant);
    }
    /// self == multiplier * other + constant.
    std::shared_ptr<LayoutConstraint> constraintEqualToAnchorMultiplier(const LayoutDimension& other, double multiplier,
                                                                        double constant = 0) const {
        return make(LayoutRelation::Equal, &other, multiplier, constant);
    }
};

}  // namespace plat
