#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "plat/Value.h"

namespace plat {

// The base of every class of the system: shared ownership
// (std::shared_ptr, weak references through weak_from_this()), a class name
// the class registry knows it by, a description for logs and "%@", and an
// attachment map where other code can hang values and objects on an instance
// for its lifetime.
//
// Thread safety: the attachment map is synchronised; everything else is up to
// the subclass.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();

    // The name the class registry knows this class by: the name its exact C++
    // type was registered under (ClassRegistry::define), else the demangled
    // C++ type name.
    virtual std::string className() const;
    // "<ClassName: 0x7f...>" unless a class says more.
    virtual std::string description() const;
    // Identity unless a class compares contents (then override hash() too).
    virtual bool isEqual(const Object& other) const { return this == &other; }
    virtual std::size_t hash() const { return std::hash<const void*>()(this); }

    // True when this object's class is `name` or inherits from it, by the
    // class registry's record of superclasses.
    bool isKindOf(std::string_view name) const;
    bool isMemberOf(std::string_view name) const { return className() == name; }

    // Attachments ----------------------------------------------------------------
    // A value under a key; Nil removes the key.
    void setAttachment(const std::string& key, Value value);
    // An object of any type under a key; a null pointer removes the key.
    template <class T>
    void setAttachment(const std::string& key, std::shared_ptr<T> object) {
        if (!object) {
            removeAttachment(key);
        } else if constexpr (std::is_base_of_v<Object, T>) {
            storeAttachment(key, std::static_pointer_cast<Object>(std::move(object)), typeid(Object));
        } else {
            storeAttachment(key, std::shared_ptr<void>(std::move(object)), typeid(T));
        }
    }
    // The value under a key, Nil when there is none or it is not a value.
    Value attachment(std::string_view key) const;
    // The object under a key when it was stored as a T (for subclasses of
    // Object: when it is a T), else null.
    template <class T>
    std::shared_ptr<T> attachment(std::string_view key) const {
        if constexpr (std::is_base_of_v<Object, T>) {
            auto stored = std::static_pointer_cast<Object>(loadAttachment(key, typeid(Object)));
            return std::dynamic_pointer_cast<T>(stored);
        } else {
            return std::static_pointer_cast<T>(loadAttachment(key, typeid(T)));
        }
    }
    bool hasAttachment(std::string_view key) const;
    void removeAttachment(std::string_view key);

    // Weak self for callbacks: `[weak = weakSelf<Foo>()]`.
    template <class T>
    std::weak_ptr<T> weakSelf() {
        return std::weak_ptr<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

protected:
    Object() = default;
    // Copies start without attachments: they belong to one instance.
    Object(const Object&) : std::enable_shared_from_this<Object>() {}
    Object& operator=(const Object&) { return *this; }

private:
    struct Attachment {
        std::shared_ptr<void> pointer;
        std::type_index type;
    };
    void storeAttachment(const std::string& key, std::shared_ptr<void> pointer, std::type_index type);
    std::shared_ptr<void> loadAttachment(std::string_view key, std::type_index type) const;

    mutable std::mutex attachmentMutex_;
    std::map<std::string, Attachment, std::less<>> attachments_;
};

// The demangled C++ name of a type ("plat::Object").
std::string demangledTypeName(const std::type_info& type);

}  // namespace plat
