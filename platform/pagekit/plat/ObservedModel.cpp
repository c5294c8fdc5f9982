#include "plat/ObservedModel.h"

#include <algorithm>

#include "plat/ClassRegistry.h"

namespace plat {

void ObservedModel::addObserver(const std::shared_ptr<Object>& observer) {
    if (!observer) return;
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : observers_)
        if (weak.lock() == observer) return;
    observers_.push_back(observer);
}

void ObservedModel::removeObserver(const std::shared_ptr<Object>& observer) {
    std::erase_if(observers_, [&](const auto& weak) {
        auto strong = weak.lock();
        return !strong || strong == observer;
    });
}

void ObservedModel::removeAllObservers() { observers_.clear(); }

std::vector<std::shared_ptr<Object>> ObservedModel::observers() const {
    std::vector<std::shared_ptr<Object>> out;
    for (const auto& weak : observers_)
        if (auto strong = weak.lock()) out.push_back(std::move(strong));
    return out;
}

void ObservedModel::messageDidChange(const std::shared_ptr<Message>& message) {
    const std::string selector = message->className() + ":";
    auto& registry = ClassRegistry::shared();
    // Keep the model alive while it is told.
    auto self = shared_from_this();
    registry.invoke(*this, selector, {Value(message)});
    for (const auto& observer : observers()) registry.invoke(*observer, selector, {Value(message)});
    if (message->state() == MessageState::Succeeded) saveCache();
}

}  // namespace plat
