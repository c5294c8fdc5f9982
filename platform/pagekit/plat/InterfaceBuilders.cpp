#include "plat/InterfaceBuilders.h"

namespace plat {

InterfaceBuilders& InterfaceBuilders::shared() {
    static InterfaceBuilders builders;
    return builders;
}

void InterfaceBuilders::registerBuilder(const std::string& name, Builder builder) {
    if (name.empty() || !builder) return;
    std::lock_guard lock(mutex_);
    builders_[name] = std::move(builder);
}

void InterfaceBuilders::unregisterBuilder(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (auto it = builders_.find(name); it != builders_.end()) builders_.erase(it);
}

bool InterfaceBuilders::hasBuilder(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return builders_.find(name) != builders_.end();
}

std::vector<std::string> InterfaceBuilders::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [name, builder] : builders_) out.push_back(name);
    return out;
}

std::shared_ptr<Object> InterfaceBuilders::build(std::string_view name) const {
    Builder builder;
    {
        std::lock_guard lock(mutex_);
        auto it = builders_.find(name);
        if (it == builders_.end()) return nullptr;
        builder = it->second;
    }
    return builder();  // outside the lock: a builder may build nested files
}

}  // namespace plat
