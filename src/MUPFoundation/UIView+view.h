#pragma once

#include <memory>

#include "plat/View.h"

// Searching and clearing the view tree. Main thread.

// The view when it is a T; otherwise the first T depth-first through the subviews in order.
template <class T>
std::shared_ptr<T> mup_descendantOrSelfWithClass(const std::shared_ptr<plat::View>& view) {
    if (!view) return nullptr;
    if (auto match = std::dynamic_pointer_cast<T>(view)) return match;
    for (const auto& subview : view->subviews()) {
        if (auto match = mup_descendantOrSelfWithClass<T>(subview)) return match;
    }
    return nullptr;
}

// The view when it is a T; otherwise the nearest ancestor that is one.
template <class T>
std::shared_ptr<T> mup_ancestorOrSelfWithClass(const std::shared_ptr<plat::View>& view) {
    for (auto v = view; v; v = v->superview()) {
        if (auto match = std::dynamic_pointer_cast<T>(v)) return match;
    }
    return nullptr;
}

// Removes the last subview from the view until none is left.
void mup_removeAllSubviews(plat::View& view);
