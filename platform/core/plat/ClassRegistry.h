#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "plat/Object.h"
#include "plat/Value.h"

namespace plat {

// Classes by name: creation by name, methods callable by selector name, and
// properties readable and writable by key (key-value coding).
//
// A class is registered explicitly, from a module's register function (static
// initialisers are not used: the linker drops them from static libraries):
//
//   void registerMyModuleClasses() {
//       ClassRegistry::shared().define<Greeter>("Greeter")
//           .method("greet:", [](Greeter& g, const Array& args) { return Value(g.greet(args[0].asString())); })
//           .property("name", &Greeter::name, &Greeter::setName);
//   }
//
// Methods and properties are inherited: a look-up walks the superclass chain
// recorded at registration, so a subclass answers its superclass's selectors.
// Registering a name again updates its superclass and factory and keeps its
// methods and properties, so register functions may run more than once.
//
// Thread safety: all members may be called from any thread. Methods,
// properties and factories run outside the registry's lock, so they may use
// the registry themselves.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;
    // A method gets its receiver and its arguments in order.
    using Method = std::function<Value(Object& self, const Array& arguments)>;
    using Getter = std::function<Value(const Object& self)>;
    using Setter = std::function<void(Object& self, const Value& value)>;

    template <class T>
    class Builder;

    // The process-wide registry.
    static ClassRegistry& shared();

    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // Registration ---------------------------------------------------------------
    // Registers `name` under `superclass` ("" for a root class). A null factory
    // makes a class that cannot be created by name (abstract). Answers true
    // when the name was new.
    bool registerClass(const std::string& name, const std::string& superclass, Factory factory = nullptr);
    // Records which C++ type a registered name stands for, so that
    // Object::className() answers the registered name for instances of it.
    void bindType(const std::string& name, std::type_index type);
    // Adds or replaces a method or property of a registered class; false for
    // an unknown class or an empty selector or key.
    bool registerMethod(std::string_view className, const std::string& selector, Method method);
    bool registerProperty(std::string_view className, const std::string& key, Getter getter, Setter setter = nullptr);
    // Declares a property of `className` itself with its attribute text
    // ("T@\"NSString\"", "Tq", "T@"): the declarations of a class are kept in
    // the order made (a second declaration of a key replaces its text in
    // place). False for an unknown class or an empty key.
    bool declareProperty(std::string_view className, const std::string& key, std::string attributes);
    // The properties `className` itself declares (not its superclasses'), in
    // declaration order, with their attribute texts.
    std::vector<std::pair<std::string, std::string>> declaredProperties(std::string_view className) const;
    // Typed registration; see the example above. The factory defaults to
    // std::make_shared<T>() when T is default-constructible and not abstract.
    template <class T>
    Builder<T> define(const std::string& name, const std::string& superclass = "");
    // The same with an explicit factory (null for an abstract class).
    template <class T>
    Builder<T> define(const std::string& name, const std::string& superclass, Factory factory);
    // Forgets a class (for tests).
    void removeClass(std::string_view name);

    // Classes ----------------------------------------------------------------------
    bool hasClass(std::string_view name) const;
    // The registered superclass name, or nothing for unknown or root classes.
    std::optional<std::string> superclassOf(std::string_view name) const;
    // True when `name` is `ancestor` or inherits from it.
    bool isSubclassOf(std::string_view name, std::string_view ancestor) const;
    // The registered name of a C++ type, if bound.
    std::optional<std::string> nameForType(std::type_index type) const;
    std::vector<std::string> classNames() const;

    // A new instance, or null for an unknown or abstract class.
    std::shared_ptr<Object> create(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> createAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(create(name));
    }

    // Methods --------------------------------------------------------------------
    bool instancesRespondToSelector(std::string_view className, std::string_view selector) const;
    bool respondsToSelector(const Object& target, std::string_view selector) const;
    // Calls the method; nothing when the target's class has no such selector.
    std::optional<Value> invoke(Object& target, std::string_view selector, const Array& arguments = {}) const;
    // performSelector-style: the method's answer, Nil when there is no method.
    Value perform(Object& target, std::string_view selector) const;
    Value perform(Object& target, std::string_view selector, Value argument) const;
    Value perform(Object& target, std::string_view selector, Value first, Value second) const;

    // Key-value coding -----------------------------------------------------------
    bool hasProperty(const Object& target, std::string_view key) const;
    // The property's value; Nil for an unknown key.
    Value valueForKey(const Object& target, std::string_view key) const;
    // False for an unknown or read-only key.
    bool setValueForKey(Object& target, std::string_view key, const Value& value) const;
    // Follows "a.b.c" through objects (by property) and dictionaries (by key);
    // Nil when a step is missing.
    Value valueForKeyPath(const Object& target, std::string_view keyPath) const;

private:
    struct Property {
        Getter getter;
        Setter setter;
    };
    struct ClassInfo {
        std::string superclass;
        Factory factory;
        std::map<std::string, Method, std::less<>> methods;
        std::map<std::string, Property, std::less<>> properties;
        std::vector<std::pair<std::string, std::string>> declared;
    };

    // The first entry named `name` in `table` along the superclass chain.
    template <class Table>
    std::optional<typename Table::mapped_type> findMember(std::string_view className, Table ClassInfo::*table,
                                                          std::string_view name) const;
    std::optional<Method> findMethod(std::string_view className, std::string_view selector) const;
    std::optional<Property> findProperty(std::string_view className, std::string_view key) const;
    // Walks name, superclass, ... (bounded against cycles); `visit` answers true to stop.
    template <class Visit>
    void walkLocked(std::string_view name, Visit visit) const;

    mutable std::shared_mutex mutex_;
    std::map<std::string, ClassInfo, std::less<>> classes_;
    std::unordered_map<std::type_index, std::string> typeNames_;
};

// Typed registration of a class T (a subclass of Object) under a name.
template <class T>
class ClassRegistry::Builder {
    static_assert(std::is_base_of_v<Object, T>, "registered classes derive from plat::Object");

public:
    Builder(ClassRegistry& registry, std::string name) : registry_(registry), name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // A method: a callable taking (T&, const Array&) — a lambda or a member
    // function `Value T::name(const Array&)` — answering anything a Value is
    // made from.
    template <class F>
    requires std::is_invocable_v<F, T&, const Array&> Builder& method(const std::string& selector, F function) {
        registry_.registerMethod(name_, selector,
                                 [function = std::move(function)](Object& self, const Array& args) -> Value {
                                     auto* typed = dynamic_cast<T*>(&self);
                                     return typed ? Value(std::invoke(function, *typed, args)) : Value();
                                 });
        return *this;
    }

    // A property from a getter and an optional setter. The getter is a
    // member function or callable on const T& answering anything a Value is
    // made from; the setter a callable on (T&, const Value&) or a member
    // function taking one argument of a type convert() below makes.
    template <class G, class S = std::nullptr_t>
    Builder& property(const std::string& key, G getter, S setter = nullptr) {
        Getter get = [getter](const Object& self) -> Value {
            auto* typed = dynamic_cast<const T*>(&self);
            return typed ? Value(std::invoke(getter, *typed)) : Value();
        };
        Setter set;
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            set = [setter](Object& self, const Value& value) {
                auto* typed = dynamic_cast<T*>(&self);
                if (!typed) return;
                if constexpr (std::is_invocable_v<S, T&, const Value&>) {
                    std::invoke(setter, *typed, value);
                } else {
                    using Arg = typename SetterArgument<S>::type;
                    std::invoke(setter, *typed, convert<Arg>(value));
                }
            };
        }
        registry_.registerProperty(name_, key, std::move(get), std::move(set));
        return *this;
    }

    // A declared property: the property as above, and its attribute text
    // recorded in declaration order (see declareProperty).
    template <class G, class S = std::nullptr_t>
    Builder& declared(const std::string& key, std::string attributes, G getter, S setter = nullptr) {
        property(key, std::move(getter), std::move(setter));
        registry_.declareProperty(name_, key, std::move(attributes));
        return *this;
    }

    // Converts a Value to a setter's argument type.
    template <class A>
    static std::remove_cvref_t<A> convert(const Value& value) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, Value>) {
            return value;
        } else if constexpr (std::is_same_v<D, bool>) {
            return value.asBool();
        } else if constexpr (std::is_integral_v<D>) {
            return static_cast<D>(value.asInt());
        } else if constexpr (std::is_floating_point_v<D>) {
            return static_cast<D>(value.asDouble());
        } else if constexpr (std::is_same_v<D, std::string>) {
            return value.asString();
        } else if constexpr (std::is_same_v<D, Data>) {
            return value.asData();
        } else if constexpr (std::is_same_v<D, Date>) {
            return value.asDate();
        } else if constexpr (std::is_same_v<D, Array>) {
            return value.asArray();
        } else if constexpr (std::is_same_v<D, Dictionary>) {
            return value.asDictionary();
        } else if constexpr (std::is_same_v<D, std::shared_ptr<Object>>) {
            return value.asObject();
        } else {
            static_assert(sizeof(D) == 0, "unsupported property type");
        }
    }

private:
    template <class S>
    struct SetterArgument;
    template <class C, class A>
    struct SetterArgument<void (C::*)(A)> {
        using type = A;
    };
    template <class C, class A>
    struct SetterArgument<void (C::*)(A) noexcept> {
        using type = A;
    };

    ClassRegistry& registry_;
    std::string name_;
};

template <class T>
ClassRegistry::Builder<T> ClassRegistry::define(const std::string& name, const std::string& superclass) {
    Factory factory;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        factory = [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
    }
    return define<T>(name, superclass, std::move(factory));
}

template <class T>
ClassRegistry::Builder<T> ClassRegistry::define(const std::string& name, const std::string& superclass,
                                                Factory factory) {
    registerClass(name, superclass, std::move(factory));
    bindType(name, typeid(T));
    return Builder<T>(*this, name);
}

}  // namespace plat
