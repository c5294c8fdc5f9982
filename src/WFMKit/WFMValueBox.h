#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "plat/Object.h"
#include "plat/Value.h"

// Carries a value that is no plat::Value (a completion callback, an error, a
// notification record) through an event's argument list. The receiver asks
// for the raw pointer it holds, typed: a box of another type answers null.
//
// Immutable after construction; the held value is shared, never copied.
class WFMValueBox : public plat::Object {
public:
    template <class T>
    static std::shared_ptr<WFMValueBox> box(T value) {
        using D = std::decay_t<T>;
        return std::shared_ptr<WFMValueBox>(
            new WFMValueBox(std::make_shared<D>(std::move(value)), std::type_index(typeid(D))));
    }

    // The held value when it is a T, else null.
    template <class T>
    const T* pointer() const {
        return type_ == std::type_index(typeid(T)) ? static_cast<const T*>(held_.get()) : nullptr;
    }

    // The box inside a Value, or null when the value holds none.
    static std::shared_ptr<WFMValueBox> fromValue(const plat::Value& value) {
        return std::dynamic_pointer_cast<WFMValueBox>(value.asObject());
    }

private:
    WFMValueBox(std::shared_ptr<const void> held, std::type_index type) : held_(std::move(held)), type_(type) {}

    const std::shared_ptr<const void> held_;
    const std::type_index type_;
};
