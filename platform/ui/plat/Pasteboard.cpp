#include "plat/Pasteboard.h"

namespace plat {

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

std::optional<std::string> Pasteboard::string() const {
    std::lock_guard lock(mutex_);
    if (strings_.empty()) return std::nullopt;
    return strings_.front();
}

void Pasteboard::setString(std::string text) {
    std::vector<std::string> texts;
    texts.push_back(std::move(text));
    setStrings(std::move(texts));
}

std::vector<std::string> Pasteboard::strings() const {
    std::lock_guard lock(mutex_);
    return strings_;
}

void Pasteboard::setStrings(std::vector<std::string> texts) {
    std::lock_guard lock(mutex_);
    strings_ = std::move(texts);
    ++changeCount_;
}

bool Pasteboard::hasStrings() const {
    std::lock_guard lock(mutex_);
    return !strings_.empty();
}

void Pasteboard::clear() { setStrings({}); }

std::int64_t Pasteboard::changeCount() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

}  // namespace plat
