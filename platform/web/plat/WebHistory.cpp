#include "plat/WebHistory.h"

namespace plat {

std::optional<std::size_t> WebHistory::indexAtOffset(long offset) const {
    if (!current_) return std::nullopt;
    long target = static_cast<long>(*current_) + offset;
    if (target < 0 || target >= static_cast<long>(items_.size())) return std::nullopt;
    return static_cast<std::size_t>(target);
}

const WebHistoryItem* WebHistory::itemAtOffset(long offset) const {
    auto index = indexAtOffset(offset);
    return index ? &items_[*index] : nullptr;
}

void WebHistory::push(WebHistoryItem item) {
    if (current_) items_.resize(*current_ + 1);
    items_.push_back(std::move(item));
    current_ = items_.size() - 1;
}

void WebHistory::moveTo(std::size_t index, WebHistoryItem item) {
    if (index >= items_.size()) {
        push(std::move(item));
        return;
    }
    items_[index] = std::move(item);
    current_ = index;
}

void WebHistory::replaceCurrent(WebHistoryItem item) {
    if (!current_) {
        push(std::move(item));
        return;
    }
    items_[*current_] = std::move(item);
}

void WebHistory::setCurrentTitle(std::string title) {
    if (current_) items_[*current_].title = std::move(title);
}

}  // namespace plat
