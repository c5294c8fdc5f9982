#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "plat/Value.h"

namespace plat {

class Object;

// One argument of plat::format: a view of the caller's argument, valid for
// the duration of the call. Made implicitly from integers, floating-point
// numbers, characters, strings, Values and objects.
class FormatArg {
public:
    enum class Type : std::uint8_t { None, Signed, Unsigned, Double, String, Value, Object, Pointer };

    FormatArg() = default;
    template <std::integral T>
    requires(!std::same_as<T, bool>) FormatArg(T i) : bits_(static_cast<std::uint8_t>(sizeof(T) * 8)) {
        if constexpr (std::is_signed_v<T>) {
            type_ = Type::Signed;
            i_ = i;
        } else {
            type_ = Type::Unsigned;
            u_ = i;
        }
    }
    FormatArg(bool b) : type_(Type::Signed), bits_(8), i_(b ? 1 : 0) {}
    template <class E>
    requires std::is_enum_v<E> FormatArg(E e) : FormatArg(static_cast<std::underlying_type_t<E>>(e)) {}
    FormatArg(double d) : type_(Type::Double), d_(d) {}
    FormatArg(float f) : type_(Type::Double), d_(f) {}
    FormatArg(long double d) : type_(Type::Double), d_(static_cast<double>(d)) {}
    FormatArg(const char* s) : type_(s ? Type::String : Type::None), s_(s ? std::string_view(s) : std::string_view()) {}
    FormatArg(const std::string& s) : type_(Type::String), s_(s) {}
    FormatArg(std::string_view s) : type_(Type::String), s_(s) {}
    FormatArg(const plat::Value& v) : type_(Type::Value), value_(&v) {}
    // A null pointer prints as a nil value.
    FormatArg(const plat::Value* v) : type_(v ? Type::Value : Type::None), value_(v) {}
    FormatArg(const plat::Object* o) : type_(o ? Type::Object : Type::None), object_(o) {}
    template <class T>
    requires std::is_base_of_v<plat::Object, T> FormatArg(const std::shared_ptr<T>& o)
        : FormatArg(static_cast<const plat::Object*>(o.get())) {}
    template <class T>
    requires std::is_base_of_v<plat::Object, T> FormatArg(T* o) : FormatArg(static_cast<const plat::Object*>(o)) {}
    // Any other pointer, for %p.
    FormatArg(const void* p) : type_(Type::Pointer), p_(p) {}
    FormatArg(std::nullptr_t) {}

    Type type() const { return type_; }
    // Width in bits of the integer type the argument came from.
    int bits() const { return bits_; }
    std::int64_t asSigned() const;
    std::uint64_t asUnsigned() const;
    double asDouble() const;
    // The text %@ prints: a Value's or object's description, a string, a
    // number's digits; "(null)" for None.
    std::string objectText() const;
    // The text %s prints: strings as they are, other kinds as for %@.
    std::string stringText() const;
    const void* pointer() const;

private:
    Type type_ = Type::None;
    std::uint8_t bits_ = 64;
    union {
        std::int64_t i_ = 0;
        std::uint64_t u_;
        double d_;
        const void* p_;
        const plat::Value* value_;
        const plat::Object* object_;
    };
    std::string_view s_;
};

// printf-style formatting with the platform's %@ conversion.
//
// Conversions: %@ (the argument's description: Values, objects, strings,
// numbers; "(null)" for a nil Value or a null pointer), %d %i %u %x %X %o
// (integers; with h/hh the value is cut to 16/8 bits, l ll q z j t are
// accepted and ignored), %f %F %e %E %g %G %a %A (floating point; integers are
// converted), %s (strings; "(null)" for a null pointer), %c (a character; %C
// and %lc a Unicode code point, written as UTF-8), %p (pointers), %% (a
// percent sign). Flags - + blank # 0, widths and precisions (also as *,
// taken from the arguments) and positional arguments ("%2$@ %1$d") work as in
// printf. The arguments' own types decide their size, so %d of an int64 and
// %u of a negative int (its 32-bit two's complement) print what they mean.
// Width and precision of %@ and %s count Unicode characters, not bytes, and
// never split one.
// A missing argument prints as a nil one ("(null)", 0); extra ones are
// ignored; an unknown conversion is copied to the output as it is.
std::string formatArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return formatArgs(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return formatArgs(format, std::span<const FormatArg>(list, sizeof...(Args)));
    }
}

// Formatting with arguments held in Values (for formats and arguments that
// arrive as data): integers and booleans format as integers, doubles as
// floating point, strings as strings, everything else through %@.
std::string formatValues(std::string_view format, const Array& args);

}  // namespace plat
