#include "plat/Object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "plat/ClassRegistry.h"

namespace plat {

std::string demangledTypeName(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(type);
    if (it != cache.end()) return it->second;
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    cache.emplace(type, result);
    return result;
}

Object::~Object() = default;

std::string Object::className() const {
    if (auto name = ClassRegistry::shared().nameForType(typeid(*this))) return *name;
    return demangledTypeName(typeid(*this));
}

std::string Object::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + address + ">";
}

bool Object::isKindOf(std::string_view name) const {
    std::string own = className();
    return own == name || ClassRegistry::shared().isSubclassOf(own, name);
}

void Object::setAttachment(const std::string& key, Value value) {
    if (value.isNil()) {
        removeAttachment(key);
    } else {
        storeAttachment(key, std::make_shared<Value>(std::move(value)), typeid(Value));
    }
}

Value Object::attachment(std::string_view key) const {
    auto stored = loadAttachment(key, typeid(Value));
    return stored ? *std::static_pointer_cast<Value>(stored) : Value();
}

bool Object::hasAttachment(std::string_view key) const {
    std::lock_guard lock(attachmentMutex_);
    return attachments_.find(key) != attachments_.end();
}

void Object::removeAttachment(std::string_view key) {
    std::shared_ptr<void> removed;  // released outside the lock
    std::lock_guard lock(attachmentMutex_);
    auto it = attachments_.find(key);
    if (it == attachments_.end()) return;
    removed = std::move(it->second.pointer);
    attachments_.erase(it);
}

void Object::storeAttachment(const std::string& key, std::shared_ptr<void> pointer, std::type_index type) {
    std::shared_ptr<void> replaced;  // released outside the lock
    std::lock_guard lock(attachmentMutex_);
    auto it = attachments_.find(key);
    if (it == attachments_.end()) {
        attachments_.emplace(key, Attachment{std::move(pointer), type});
    } else {
        replaced = std::exchange(it->second.pointer, std::move(pointer));
        it->second.type = type;
    }
}

std::shared_ptr<void> Object::loadAttachment(std::string_view key, std::type_index type) const {
    std::lock_guard lock(attachmentMutex_);
    auto it = attachments_.find(key);
    if (it == attachments_.end() || it->second.type != type) return nullptr;
    return it->second.pointer;
}

}  // namespace plat
