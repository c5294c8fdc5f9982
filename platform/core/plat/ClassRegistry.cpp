#include "plat/ClassRegistry.h"

#include <mutex>

namespace plat {
namespace {
// Longest superclass chain followed; guards against a registration cycle.
constexpr int kMaxDepth = 64;
}  // namespace

ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

bool ClassRegistry::registerClass(const std::string& name, const std::string& superclass, Factory factory) {
    if (name.empty()) return false;
    std::unique_lock lock(mutex_);
    auto [it, inserted] = classes_.try_emplace(name);
    it->second.superclass = superclass;
    it->second.factory = std::move(factory);
    return inserted;
}

void ClassRegistry::bindType(const std::string& name, std::type_index type) {
    std::unique_lock lock(mutex_);
    typeNames_.insert_or_assign(type, name);
}

bool ClassRegistry::registerMethod(std::string_view className, const std::string& selector, Method method) {
    if (selector.empty() || !method) return false;
    std::unique_lock lock(mutex_);
    auto it = classes_.find(className);
    if (it == classes_.end()) return false;
    it->second.methods.insert_or_assign(selector, std::move(method));
    return true;
}

bool ClassRegistry::registerProperty(std::string_view className, const std::string& key, Getter getter, Setter setter) {
    if (key.empty() || !getter) return false;
    std::unique_lock lock(mutex_);
    auto it = classes_.find(className);
    if (it == classes_.end()) return false;
    it->second.properties.insert_or_assign(key, Property{std::move(getter), std::move(setter)});
    return true;
}

void ClassRegistry::removeClass(std::string_view name) {
    std::unique_lock lock(mutex_);
    std::erase_if(typeNames_, [name](const auto& entry) { return entry.second == name; });
    auto it = classes_.find(name);
    if (it != classes_.end()) classes_.erase(it);
}

template <class Visit>
void ClassRegistry::walkLocked(std::string_view name, Visit visit) const {
    for (int depth = 0; depth < kMaxDepth && !name.empty(); ++depth) {
        auto it = classes_.find(name);
        if (it == classes_.end() || visit(it->first, it->second)) return;
        name = it->second.superclass;
    }
}

bool ClassRegistry::hasClass(std::string_view name) const {
    std::shared_lock lock(mutex_);
    return classes_.find(name) != classes_.end();
}

std::optional<std::string> ClassRegistry::superclassOf(std::string_view name) const {
    std::shared_lock lock(mutex_);
    auto it = classes_.find(name);
    if (it == classes_.end() || it->second.superclass.empty()) return std::nullopt;
    return it->second.superclass;
}

bool ClassRegistry::isSubclassOf(std::string_view name, std::string_view ancestor) const {
    if (name == ancestor) return true;
    std::shared_lock lock(mutex_);
    bool found = false;
    walkLocked(name, [&](const std::string&, const ClassInfo& info) {
        found = info.superclass == ancestor;
        return found;
    });
    return found;
}

std::optional<std::string> ClassRegistry::nameForType(std::type_index type) const {
    std::shared_lock lock(mutex_);
    auto it = typeNames_.find(type);
    if (it == typeNames_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> ClassRegistry::classNames() const {
    std::shared_lock lock(mutex_);
    std::vector<std::string> names;
    names.reserve(classes_.size());
    for (const auto& entry : classes_) names.push_back(entry.first);
    return names;
}

std::shared_ptr<Object> ClassRegistry::create(std::string_view name) const {
    Factory factory;
    {
        std::shared_lock lock(mutex_);
        auto it = classes_.find(name);
        if (it == classes_.end() || !it->second.factory) return nullptr;
        factory = it->second.factory;
    }
    return factory();
}

template <class Table>
std::optional<typename Table::mapped_type> ClassRegistry::findMember(std::string_view className,
                                                                     Table ClassInfo::*table,
                                                                     std::string_view name) const {
    std::optional<typename Table::mapped_type> result;
    std::shared_lock lock(mutex_);
    walkLocked(className, [&](const std::string&, const ClassInfo& info) {
        auto it = (info.*table).find(name);
        if (it != (info.*table).end()) result = it->second;
        return result.has_value();
    });
    return result;
}

std::optional<ClassRegistry::Method> ClassRegistry::findMethod(std::string_view className,
                                                               std::string_view selector) const {
    return findMember(className, &ClassInfo::methods, selector);
}

std::optional<ClassRegistry::Property> ClassRegistry::findProperty(std::string_view className,
                                                                   std::string_view key) const {
    return findMember(className, &ClassInfo::properties, key);
}

bool ClassRegistry::instancesRespondToSelector(std::string_view className, std::string_view selector) const {
    return findMethod(className, selector).has_value();
}

bool ClassRegistry::respondsToSelector(const Object& target, std::string_view selector) const {
    return instancesRespondToSelector(target.className(), selector);
}

std::optional<Value> ClassRegistry::invoke(Object& target, std::string_view selector, const Array& arguments) const {
    auto method = findMethod(target.className(), selector);
    if (!method) return std::nullopt;
    return (*method)(target, arguments);
}

Value ClassRegistry::perform(Object& target, std::string_view selector) const {
    return invoke(target, selector).value_or(Value());
}

Value ClassRegistry::perform(Object& target, std::string_view selector, Value argument) const {
    return invoke(target, selector, Array{std::move(argument)}).value_or(Value());
}

Value ClassRegistry::perform(Object& target, std::string_view selector, Value first, Value second) const {
    return invoke(target, selector, Array{std::move(first), std::move(second)}).value_or(Value());
}

bool ClassRegistry::hasProperty(const Object& target, std::string_view key) const {
    return findProperty(target.className(), key).has_value();
}

Value ClassRegistry::valueForKey(const Object& target, std::string_view key) const {
    auto property = findProperty(target.className(), key);
    return property ? property->getter(target) : Value();
}

bool ClassRegistry::setValueForKey(Object& target, std::string_view key, const Value& value) const {
    auto property = findProperty(target.className(), key);
    if (!property || !property->setter) return false;
    property->setter(target, value);
    return true;
}

Value ClassRegistry::valueForKeyPath(const Object& target, std::string_view keyPath) const {
    auto dot = keyPath.find('.');
    Value current = valueForKey(target, keyPath.substr(0, dot));
    while (dot != std::string_view::npos && !current.isNil()) {
        keyPath.remove_prefix(dot + 1);
        dot = keyPath.find('.');
        std::string_view key = keyPath.substr(0, dot);
        if (auto object = current.asObject()) {
            current = valueForKey(*object, key);
        } else {
            current = current[key];
        }
    }
    return current;
}

bool ClassRegistry::declareProperty(std::string_view className, const std::string& key, std::string attributes) {
    if (key.empty()) return false;
    std::unique_lock lock(mutex_);
    auto it = classes_.find(className);
    if (it == classes_.end()) return false;
    auto& declared = it->second.declared;
    for (auto& entry : declared) {
        if (entry.first == key) {
            entry.second = std::move(attributes);
            return true;
        }
    }
    declared.emplace_back(key, std::move(attributes));
    return true;
}

std::vector<std::pair<std::string, std::string>> ClassRegistry::declaredProperties(std::string_view className) const {
    std::shared_lock lock(mutex_);
    auto it = classes_.find(className);
    if (it == classes_.end()) return {};
    return it->second.declared;
}

}  // namespace plat
