#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "plat/Data.h"
#include "plat/Date.h"

namespace plat {

class Object;
class Value;
class Dictionary;

using Array = std::vector<Value>;

namespace detail {
// Reference-counted heap payload shared between copies of a Value. Payloads
// are immutable while shared; a writer first makes its own copy.
struct BoxHeader {
    std::atomic<std::uint32_t> refs{1};
};
template <class T>
struct Box : BoxHeader {
    template <class... A>
    explicit Box(A&&... args) : value(std::forward<A>(args)...) {}
    T value;
};
}  // namespace detail

// A dynamically typed value: what the application's data models, JSON and
// property lists, configuration and event parameters are made of.
//
// Kinds: Nil (absent) and Null (an explicit null) are different; Bool,
// Integer (int64) and Double are kept apart; String (UTF-8), Data, Date,
// Array, Dictionary and Object (a shared reference to a plat::Object).
//
// Value semantics: copies are independent. Strings, data, arrays,
// dictionaries and object references live in a shared, reference-counted
// payload that is copied on the first write through a shared copy, so copying
// is cheap. A Value is 16 bytes.
//
// Thread safety: a Value is safe to copy and read from many threads at once;
// writing to one Value object while another thread reads that same object is
// a data race (as for any standard container). Copies may be written freely.
//
// Equality (`==`): same kind and same contents, with these rules:
//  - numbers compare numerically across Integer and Double (1 == 1.0, exact:
//    an Integer equals a Double only when the Double holds exactly that
//    integer); NaN equals nothing;
//  - Bool equals only Bool: true != 1. Booleans read from JSON stay booleans,
//    and a flag compared with a count is a mistake worth seeing; use asBool()
//    or asInt() to compare across kinds;
//  - Nil equals only Nil and Null only Null;
//  - strings compare byte for byte; dates by their time; objects through
//    Object::isEqual (identity unless a class says otherwise).
class Value {
public:
    enum class Kind : std::uint8_t { Nil, Null, Bool, Integer, Double, String, Data, Date, Array, Dictionary, Object };

    // Construction -----------------------------------------------------------
    Value() noexcept : i_(0), kind_(Kind::Nil) {}
    Value(std::nullptr_t) noexcept : Value() {}  // nil, the absent value
    static Value null() noexcept {
        Value v;
        v.kind_ = Kind::Null;
        return v;
    }

    Value(bool b) noexcept : i_(0), kind_(Kind::Bool) { b_ = b; }
    // Every integer type but bool. An unsigned value above INT64_MAX is kept
    // as a Double (the nearest one).
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T i)
    noexcept : i_(0), kind_(Kind::Integer) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (i > static_cast<T>(INT64_MAX)) {
                d_ = static_cast<double>(i);
                kind_ = Kind::Double;
                return;
            }
        }
        i_ = static_cast<std::int64_t>(i);
    }
    Value(double d) noexcept : d_(d), kind_(Kind::Double) {}
    Value(float f) noexcept : d_(f), kind_(Kind::Double) {}

    Value(const char* s);  // null pointer: Nil
    Value(std::string s);
    Value(std::string_view s);
    Value(plat::Data data);
    Value(plat::Date date) noexcept : date_(date), kind_(Kind::Date) {}
    Value(plat::Array array);
    Value(plat::Dictionary dictionary);
    Value(std::shared_ptr<plat::Object> object);  // null pointer: Nil
    template <class T>
    requires(std::is_base_of_v<plat::Object, T> && !std::is_same_v<T, plat::Object>) Value(std::shared_ptr<T> object)
        : Value(std::shared_ptr<plat::Object>(std::move(object))) {}

    // Builders for literals: Value::array({1, "two", 3.0}),
    // Value::dictionary({{"a", 1}, {"b", Value::array({})}}).
    static Value array(std::initializer_list<Value> items);
    static Value dictionary(std::initializer_list<std::pair<std::string, Value>> entries);

    Value(const Value& other) noexcept;
    // Moves are a bitwise copy of the 16 bytes; no reference count changes.
    Value(Value&& other) noexcept : i_(0), kind_(Kind::Nil) {
        copyPayload(other);
        other.kind_ = Kind::Nil;
        other.i_ = 0;
    }
    Value& operator=(const Value& other) noexcept;
    Value& operator=(Value&& other) noexcept;
    ~Value() {
        if (hasPayload()) release();
    }
    void swap(Value& other) noexcept;

    // Kind tests ---------------------------------------------------------------
    Kind kind() const noexcept { return kind_; }
    static const char* kindName(Kind kind) noexcept;
    bool isNil() const noexcept { return kind_ == Kind::Nil; }
    bool isNull() const noexcept { return kind_ == Kind::Null; }
    // Nil or Null: "nothing there" for most readers.
    bool isNilOrNull() const noexcept { return kind_ == Kind::Nil || kind_ == Kind::Null; }
    bool isBool() const noexcept { return kind_ == Kind::Bool; }
    bool isInteger() const noexcept { return kind_ == Kind::Integer; }
    bool isDouble() const noexcept { return kind_ == Kind::Double; }
    // Bool, Integer or Double (the platform's boxed numbers).
    bool isNumber() const noexcept { return kind_ == Kind::Bool || kind_ == Kind::Integer || kind_ == Kind::Double; }
    bool isString() const noexcept { return kind_ == Kind::String; }
    bool isData() const noexcept { return kind_ == Kind::Data; }
    bool isDate() const noexcept { return kind_ == Kind::Date; }
    bool isArray() const noexcept { return kind_ == Kind::Array; }
    bool isDictionary() const noexcept { return kind_ == Kind::Dictionary; }
    bool isObject() const noexcept { return kind_ == Kind::Object; }

    // Converting reads; never throw ---------------------------------------------
    // Bool: itself. Numbers: non-zero. String: the platform's text rule (after
    // leading white space and an optional sign and zeros, a first character of
    // Y, y, T, t or 1-9 means true). Anything else: `fallback`.
    bool asBool(bool fallback = false) const noexcept;
    // Integer: itself. Double: truncated toward zero, saturated at the int64
    // range (NaN gives 0). Bool: 0/1. String: its leading decimal integer
    // (after white space, optional sign; saturated), `fallback` when it has
    // none. Date: whole seconds since 1970. Anything else: `fallback`.
    std::int64_t asInt(std::int64_t fallback = 0) const noexcept;
    // Numbers as doubles; String: its leading decimal number (strtod rules,
    // `fallback` when none); Date: seconds since 1970; else `fallback`.
    double asDouble(double fallback = 0) const noexcept;
    // String: itself. Integer: decimal digits. Double: the shortest "%g"-style
    // text that reads back the same. Bool: "1" or "0". Date: its description.
    // Anything else: `fallback`.
    std::string asString(std::string_view fallback = {}) const;
    // Data: itself. String: its UTF-8 bytes. Anything else: empty.
    plat::Data asData() const;
    // Date: itself. Numbers: seconds since 1970. Anything else: `fallback`.
    plat::Date asDate(plat::Date fallback = plat::Date()) const noexcept;
    // The array or dictionary, or a shared empty one for other kinds.
    const plat::Array& asArray() const noexcept;
    const plat::Dictionary& asDictionary() const noexcept;
    // The object, or a null pointer.
    std::shared_ptr<plat::Object> asObject() const noexcept;
    template <class T>
    std::shared_ptr<T> asObjectOf() const noexcept {
        return std::dynamic_pointer_cast<T>(asObject());
    }

    // Exact reads: a pointer to the payload, or nullptr for another kind ---------
    const bool* getBool() const noexcept { return kind_ == Kind::Bool ? &b_ : nullptr; }
    const std::int64_t* getInteger() const noexcept { return kind_ == Kind::Integer ? &i_ : nullptr; }
    const double* getDouble() const noexcept { return kind_ == Kind::Double ? &d_ : nullptr; }
    const std::string* getString() const noexcept;
    const plat::Data* getData() const noexcept;
    const plat::Date* getDate() const noexcept { return kind_ == Kind::Date ? &date_ : nullptr; }
    const plat::Array* getArray() const noexcept;
    const plat::Dictionary* getDictionary() const noexcept;
    const std::shared_ptr<plat::Object>* getObject() const noexcept;
    // The string's bytes, or an empty view for another kind.
    std::string_view stringView() const noexcept;

    // Writable access to an array or dictionary payload (copying a shared
    // payload first); nullptr for another kind. The pointer is valid until
    // this Value is next assigned or destroyed.
    plat::Array* mutableArray();
    plat::Dictionary* mutableDictionary();

    // Look-up: the element or entry, Nil when absent or not a collection.
    const Value& operator[](std::string_view key) const noexcept;
    const Value& operator[](const char* key) const noexcept { return (*this)[std::string_view(key)]; }
    const Value& operator[](std::size_t index) const noexcept;
    const Value& operator[](int index) const noexcept;
    // Number of elements or entries; 0 for other kinds.
    std::size_t size() const noexcept;

    // The text the platform prints for "%@": top-level strings as they are,
    // collections in the nested form below with 4 blanks per level.
    //   {                          (
    //       key = value;               1,
    //       list =     (               "two words"
    //           1                  )
    //       );
    //   }
    // Entries sorted by key (byte order of the UTF-8 keys). A nested collection
    // starts with its own indentation, which is how the platform prints it
    // (hence "list =     (" above). Integers print as digits, doubles in the
    // shortest round-trip %g form, booleans as 1 and 0, data as <0102abcd 0506>
    // (hex, a blank after every 4 bytes), Null as <null>, Nil as (null), dates
    // as 2026-12-17 19:50:01 +0000, objects by their description().
    // Inside collections, keys and the texts of strings, Null, dates and
    // objects stay bare when they are non-empty and made only of ASCII letters,
    // digits and the characters _ . $ / : — otherwise they are put in double
    // quotes with \" \\ \n \r \t escaped (so a null prints as "<null>" and a
    // date as "2026-12-17 19:50:01 +0000"). Numbers and data are never quoted.
    std::string description() const;

    friend bool operator==(const Value& a, const Value& b) noexcept;

private:
    // Strings, data, arrays, dictionaries and objects live in a shared box.
    bool hasPayload() const noexcept { return kind_ >= Kind::String && kind_ != Kind::Date; }
    // The payload is 8 trivially copyable bytes whatever the kind; copy them all.
    void copyPayload(const Value& other) noexcept {
        static_assert(sizeof(std::int64_t) >= sizeof(void*) && sizeof(std::int64_t) == sizeof(double) &&
                      sizeof(plat::Date) == sizeof(double));
        std::memcpy(static_cast<void*>(&i_), static_cast<const void*>(&other.i_), sizeof(std::int64_t));
        kind_ = other.kind_;
    }
    void release() noexcept;
    void retain() const noexcept;
    detail::BoxHeader* unshare();
    void describe(std::string& out, int level, bool nested) const;

    union {
        bool b_;
        std::int64_t i_;
        double d_;
        plat::Date date_;
        detail::BoxHeader* p_;
    };
    Kind kind_;
};

// A dictionary with string keys in sorted order (byte order of the UTF-8
// keys), so iteration and printing are deterministic. Plain value type; not
// synchronised (see Value for sharing). Stored as a sorted vector: look-up is
// a binary search; for bulk building, collect entries and use fromEntries().
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;

    Dictionary() = default;
    // Later entries replace earlier ones with the same key; Nil values are dropped.
    Dictionary(std::initializer_list<Entry> entries);
    // Takes entries in any order (a cheap check skips sorting when they are
    // already sorted); the last of equal keys wins; Nil values are dropped.
    static Dictionary fromEntries(std::vector<Entry> entries);

    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    void reserve(std::size_t n) { entries_.reserve(n); }
    void clear() noexcept { entries_.clear(); }

    bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
    const Value* find(std::string_view key) const noexcept;
    Value* find(std::string_view key) noexcept;
    // The value, or Nil when absent.
    const Value& get(std::string_view key) const noexcept;
    const Value& operator[](std::string_view key) const noexcept { return get(key); }
    // Inserts or replaces. Setting Nil removes the key (a dictionary never holds Nil).
    void set(std::string key, Value value);
    // Answers whether the key was there.
    bool erase(std::string_view key);
    // Sets every entry of `other`, replacing values of equal keys.
    void merge(const Dictionary& other);
    std::vector<std::string> keys() const;

    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    // Iteration with writable values; keys must not be changed.
    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }

    friend bool operator==(const Dictionary& a, const Dictionary& b) noexcept { return a.entries_ == b.entries_; }

private:
    std::vector<Entry>::const_iterator lowerBound(std::string_view key) const noexcept;
    std::vector<Entry> entries_;
};

}  // namespace plat
