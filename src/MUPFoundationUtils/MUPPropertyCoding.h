#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "plat/ClassRegistry.h"
#include "plat/Value.h"

class MUPObject;  // complete in MUPObject.h, which includes this header

// How a C++ member type of a model class is declared to the object store:
// its property attribute text (as MUPPorperty reads it) and its conversion
// to and from plat::Value. Specialised below for the member types a model
// class may declare:
//
//   bool, char                      "TB", "Tc" (not stored)
//   short, int, long long ...       "Ts", "Ti", "Tq" ... (unsigned: upper case)
//   float, double                   "Tf", "Td"
//   std::string                     T@"NSString"  (std::optional<...>: may be nil)
//   plat::Date                      T@"NSDate"
//   plat::Array                     T@"NSArray"
//   plat::Dictionary                T@"NSDictionary"
//   plat::Data                      T@"NSData" (not stored)
//   std::shared_ptr<M>, M a model   T@"<M's registered name>"
//   std::vector<std::shared_ptr<M>> T@"NSArray" (an array of models)
//
// A plat::Value member is declared with an explicit class name instead.
template <class T>
struct MUPPropertyCoding;

namespace mup_detail {
// The registered class name of a C++ type, else its demangled name.
inline std::string registeredName(const std::type_info& type) {
    if (auto name = plat::ClassRegistry::shared().nameForType(type)) return *name;
    return plat::demangledTypeName(type);
}
inline std::string objectAttributes(std::string_view className) { return "T@\"" + std::string(className) + "\""; }
}  // namespace mup_detail

template <std::integral T>
struct MUPPropertyCoding<T> {
    static std::string attributes() {
        if constexpr (std::is_same_v<T, bool>) {
            return "TB";
        } else if constexpr (sizeof(T) == 1) {
            return std::is_signed_v<T> ? "Tc" : "TC";
        } else if constexpr (sizeof(T) == 2) {
            return std::is_signed_v<T> ? "Ts" : "TS";
        } else if constexpr (sizeof(T) == 4) {
            return std::is_signed_v<T> ? "Ti" : "TI";
        } else {
            return std::is_signed_v<T> ? "Tq" : "TQ";
        }
    }
    static plat::Value toValue(const T& v) { return plat::Value(v); }
    static void fromValue(const plat::Value& value, T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            out = value.asBool();
        } else {
            out = static_cast<T>(value.asInt());
        }
    }
};

template <std::floating_point T>
struct MUPPropertyCoding<T> {
    static std::string attributes() { return sizeof(T) == sizeof(float) ? "Tf" : "Td"; }
    static plat::Value toValue(const T& v) { return plat::Value(static_cast<double>(v)); }
    static void fromValue(const plat::Value& value, T& out) { out = static_cast<T>(value.asDouble()); }
};

template <>
struct MUPPropertyCoding<std::string> {
    static std::string attributes() { return mup_detail::objectAttributes("NSString"); }
    static plat::Value toValue(const std::string& v) { return plat::Value(v); }
    static void fromValue(const plat::Value& value, std::string& out) {
        out = value.isNilOrNull() ? std::string() : value.asString(value.description());
    }
};

template <>
struct MUPPropertyCoding<plat::Date> {
    static std::string attributes() { return mup_detail::objectAttributes("NSDate"); }
    static plat::Value toValue(const plat::Date& v) { return plat::Value(v); }
    static void fromValue(const plat::Value& value, plat::Date& out) { out = value.asDate(); }
};

template <>
struct MUPPropertyCoding<plat::Array> {
    static std::string attributes() { return mup_detail::objectAttributes("NSArray"); }
    static plat::Value toValue(const plat::Array& v) { return plat::Value(v); }
    static void fromValue(const plat::Value& value, plat::Array& out) { out = value.asArray(); }
};

template <>
struct MUPPropertyCoding<plat::Dictionary> {
    static std::string attributes() { return mup_detail::objectAttributes("NSDictionary"); }
    static plat::Value toValue(const plat::Dictionary& v) { return plat::Value(v); }
    static void fromValue(const plat::Value& value, plat::Dictionary& out) { out = value.asDictionary(); }
};

template <>
struct MUPPropertyCoding<plat::Data> {
    static std::string attributes() { return mup_detail::objectAttributes("NSData"); }
    static plat::Value toValue(const plat::Data& v) { return plat::Value(v); }
    static void fromValue(const plat::Value& value, plat::Data& out) { out = value.asData(); }
};

template <class M>
requires std::is_base_of_v<MUPObject, M>
struct MUPPropertyCoding<std::shared_ptr<M>> {
    static std::string attributes() { return mup_detail::objectAttributes(mup_detail::registeredName(typeid(M))); }
    static plat::Value toValue(const std::shared_ptr<M>& v) { return plat::Value(v); }
    static void fromValue(const plat::Value& value, std::shared_ptr<M>& out) { out = value.asObjectOf<M>(); }
};

template <class M>
requires std::is_base_of_v<MUPObject, M>
struct MUPPropertyCoding<std::vector<std::shared_ptr<M>>> {
    static std::string attributes() { return mup_detail::objectAttributes("NSArray"); }
    static plat::Value toValue(const std::vector<std::shared_ptr<M>>& v) {
        plat::Array out;
        out.reserve(v.size());
        for (const auto& element : v) out.emplace_back(element);
        return plat::Value(std::move(out));
    }
    static void fromValue(const plat::Value& value, std::vector<std::shared_ptr<M>>& out) {
        out.clear();
        for (const plat::Value& element : value.asArray()) {
            if (auto model = element.asObjectOf<M>()) out.push_back(std::move(model));
        }
    }
};

// std::optional<T>: nil is nullopt.
template <class T>
struct MUPPropertyCoding<std::optional<T>> {
    static std::string attributes() { return MUPPropertyCoding<T>::attributes(); }
    static plat::Value toValue(const std::optional<T>& v) {
        return v ? MUPPropertyCoding<T>::toValue(*v) : plat::Value();
    }
    static void fromValue(const plat::Value& value, std::optional<T>& out) {
        if (value.isNilOrNull()) {
            out.reset();
            return;
        }
        T inner{};
        MUPPropertyCoding<T>::fromValue(value, inner);
        out = std::move(inner);
    }
};
