#include "plat/LayoutConstraint.h"

#include "plat/Geometry.h"
#include "plat/View.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plat {

namespace {

constexpr const char* kDomain = "LayoutConstraintErrorDomain";

LayoutConstraint::ConflictHandler& conflictHandler() {
    static LayoutConstraint::ConflictHandler handler;
    return handler;
}

std::string itemName(const std::shared_ptr<View>& v) {
    if (!v) return "(gone)";
    char buf[32];
    std::snprintf(buf, sizeof buf, ":%p", static_cast<const void*>(v.get()));
    return v->className() + buf;
}

}  // namespace

LayoutAxis layoutAxisOfAttribute(LayoutAttribute a) {
    switch (a) {
        case LayoutAttribute::Top:
        case LayoutAttribute::Bottom:
        case LayoutAttribute::Height:
        case LayoutAttribute::CenterY: return LayoutAxis::Vertical;
        default: return LayoutAxis::Horizontal;
    }
}

bool isSizeAttribute(LayoutAttribute a) { return a == LayoutAttribute::Width || a == LayoutAttribute::Height; }

const char* layoutAttributeName(LayoutAttribute a) {
    switch (a) {
        case LayoutAttribute::NotAnAttribute: return "notAnAttribute";
        case LayoutAttribute::Left: return "left";
        case LayoutAttribute::Right: return "right";
        case LayoutAttribute::Top: return "top";
        case LayoutAttribute::Bottom: return "bottom";
        case LayoutAttribute::Leading: return "leading";
        case LayoutAttribute::Trailing: return "trailing";
        case LayoutAttribute::Width: return "width";
        case LayoutAttribute::Height: return "height";
        case LayoutAttribute::CenterX: return "centerX";
        case LayoutAttribute::CenterY: return "centerY";
    }
    return "?";
}

Result<std::shared_ptr<LayoutConstraint>> LayoutConstraint::create(const std::shared_ptr<View>& view1,
                                                                   LayoutAttribute attr1, LayoutRelation relation,
                                                                   const std::shared_ptr<View>& view2,
                                                                   LayoutAttribute attr2, double multiplier,
                                                                   double constant) {
    if (!view1 || attr1 == LayoutAttribute::NotAnAttribute)
        return Error::make(kDomain, 1, "a constraint needs a first view and attribute");
    if (!std::isfinite(multiplier) || !std::isfinite(constant))
        return Error::make(kDomain, 2, "multiplier and constant must be finite numbers");
    if (!view2 || attr2 == LayoutAttribute::NotAnAttribute) {
        if (view2 || attr2 != LayoutAttribute::NotAnAttribute)
            return Error::make(kDomain, 3, "a second view needs an attribute, and an attribute a view");
        if (!isSizeAttribute(attr1))
            return Error::make(kDomain, 4,
                               std::string("a constraint cannot set the position attribute ") +
                                   layoutAttributeName(attr1) + " to a constant");
    } else {
        // Sizes may relate across axes (an aspect ratio); positions may not.
        if (!isSizeAttribute(attr1) && layoutAxisOfAttribute(attr1) != layoutAxisOfAttribute(attr2))
            return Error::make(kDomain, 5,
                               std::string("attributes of different axes: ") + layoutAttributeName(attr1) + " and " +
                                   layoutAttributeName(attr2));
        if (isSizeAttribute(attr1) != isSizeAttribute(attr2))
            return Error::make(kDomain, 6,
                               std::string("a size and a position cannot be related: ") + layoutAttributeName(attr1) +
                                   " and " + layoutAttributeName(attr2));
    }
    std::shared_ptr<LayoutConstraint> c(new LayoutConstraint());
    c->first_ = view1;
    c->firstAttribute_ = attr1;
    c->relation_ = relation;
    c->second_ = view2;
    c->secondAttribute_ = view2 ? attr2 : LayoutAttribute::NotAnAttribute;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::constraintWithItem(const std::shared_ptr<View>& view1,
                                                                       LayoutAttribute attr1, LayoutRelation relation,
                                                                       const std::shared_ptr<View>& view2,
                                                                       LayoutAttribute attr2, double multiplier,
                                                                       double constant) {
    auto made = create(view1, attr1, relation, view2, attr2, multiplier, constant);
    if (!made) {
        std::fprintf(stderr, "invalid layout constraint: %s\n", made.error().localizedDescription().c_str());
        return nullptr;
    }
    return *made;
}

void LayoutConstraint::changed() {
    if (holder_) holder_->constraintsDidChange();
}

void LayoutConstraint::setConstant(double c) {
    if (!std::isfinite(c) || c == constant_) return;
    constant_ = c;
    changed();
}

void LayoutConstraint::setPriority(double p) {
    p = std::clamp(std::isfinite(p) ? p : LayoutPriority::Required, 1.0, LayoutPriority::Required);
    if (p == priority_) return;
    priority_ = p;
    changed();
}

Status LayoutConstraint::activate() {
    if (holder_) return {};
    auto a = firstItem();
    auto b = secondItem();
    if (!a || (hasSecondItem() && !b)) return Error::make(kDomain, 7, "a view of the constraint is gone");
    View* holder = a.get();
    if (b) {
        holder = nullptr;
        for (View* v = b.get(); v && !holder; v = v->superviewPtr())
            if (a->isDescendantOfView(v)) holder = v;
        if (!holder)
            return Error::make(kDomain, 8, "the views of the constraint have no common ancestor: " + description());
    }
    holder->addConstraint(std::static_pointer_cast<LayoutConstraint>(shared_from_this()));
    return {};
}

void LayoutConstraint::setActive(bool active) {
    if (active) {
        if (auto st = activate(); !st)
            std::fprintf(stderr, "unable to activate constraint: %s\n", st.error().localizedDescription().c_str());
    } else if (holder_) {
        holder_->removeConstraint(std::static_pointer_cast<LayoutConstraint>(shared_from_this()));
    }
}

void LayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(false);
}

bool LayoutConstraint::references(const View* view) const {
    if (!view) return false;
    auto a = first_.lock();
    auto b = second_.lock();
    return a.get() == view || b.get() == view;
}

std::string LayoutConstraint::description() const {
    std::string s = itemName(firstItem()) + "." + layoutAttributeName(firstAttribute_);
    s += relation_ == LayoutRelation::Equal ? " == " : relation_ == LayoutRelation::LessThanOrEqual ? " <= " : " >= ";
    if (hasSecondItem()) {
        if (multiplier_ != 1) s += formatGeometryNumber(multiplier_) + " * ";
        s += itemName(secondItem()) + "." + layoutAttributeName(secondAttribute_);
        if (constant_ > 0) s += " + " + formatGeometryNumber(constant_);
        if (constant_ < 0) s += " - " + formatGeometryNumber(-constant_);
    } else {
        s += formatGeometryNumber(constant_);
    }
    if (priority_ < LayoutPriority::Required) s += " @" + formatGeometryNumber(priority_);
    if (!identifier_.empty()) s = "'" + identifier_ + "' " + s;
    return s;
}

void LayoutConstraint::setConflictHandler(ConflictHandler handler) { conflictHandler() = std::move(handler); }

void LayoutConstraint::reportConflict(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    std::string message = "Unable to simultaneously satisfy constraints.";
    for (const auto& c : constraints) message += "\n    " + c->description();
    if (auto& h = conflictHandler()) {
        h(message, constraints);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace plat
