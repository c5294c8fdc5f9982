#include "plat/LayoutAnchor.h"

#include "plat/View.h"

namespace plat {

std::shared_ptr<LayoutConstraint> LayoutAnchorBase::make(LayoutRelation relation, const LayoutAnchorBase* other,
                                                         double multiplier, double constant) const {
    auto self = item();
    if (!self) return nullptr;
    std::shared_ptr<View> otherView;
    LayoutAttribute otherAttribute = LayoutAttribute::NotAnAttribute;
    if (other) {
        otherView = other->item();
        if (!otherView) return nullptr;
        otherAttribute = other->attribute();
    }
    return LayoutConstraint::constraintWithItem(self, attribute_, relation, otherView, otherAttribute, multiplier,
                                                constant);
}

}  // namespace plat
