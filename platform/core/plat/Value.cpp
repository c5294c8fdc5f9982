#include "plat/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "plat/Object.h"

namespace plat {
namespace {

using detail::Box;
using detail::BoxHeader;

template <class T>
Box<T>* box(BoxHeader* header) noexcept {
    return static_cast<Box<T>*>(header);
}

const Value& nilValue() noexcept {
    static const Value nil;
    return nil;
}

bool isAsciiSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view skipLeadingSpace(std::string_view s) noexcept {
    std::size_t i = 0;
    while (i < s.size() && isAsciiSpace(s[i])) ++i;
    return s.substr(i);
}

// Integer == Double only when the double holds exactly that integer.
bool integerEqualsDouble(std::int64_t i, double d) noexcept {
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
    if (std::trunc(d) != d) return false;
    return static_cast<std::int64_t>(d) == i;
}

std::int64_t saturatingInt(double d) noexcept {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (d < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// The shortest "%g" text that reads back as the same double.
std::string formatDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buffer[40];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, d);
        if (precision == 17 || std::strtod(buffer, nullptr) == d) break;
    }
    return buffer;
}

std::string formatInteger(std::int64_t i) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, i);
    return std::string(buffer, result.ptr);
}

bool isBareCharacter(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '$' || c == '/' || c == ':';
}

void appendQuotedIfNeeded(std::string& out, std::string_view s) {
    if (!s.empty() && std::all_of(s.begin(), s.end(), isBareCharacter)) {
        out.append(s);
        return;
    }
    out.push_back('"');
    for (char c : s) {
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default: out.push_back(c);
        }
    }
    out.push_back('"');
}

void appendIndent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 4, ' '); }

void appendHexData(std::string& out, const Data& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out.push_back('<');
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0 && i % 4 == 0) out.push_back(' ');
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0xF]);
    }
    out.push_back('>');
}

}  // namespace

// Construction and lifetime ----------------------------------------------------

Value::Value(const char* s) : i_(0), kind_(Kind::Nil) {
    if (s) {
        p_ = new Box<std::string>(s);
        kind_ = Kind::String;
    }
}

Value::Value(std::string s) : p_(new Box<std::string>(std::move(s))), kind_(Kind::String) {}

Value::Value(std::string_view s) : p_(new Box<std::string>(s)), kind_(Kind::String) {}

Value::Value(plat::Data data) : p_(new Box<plat::Data>(std::move(data))), kind_(Kind::Data) {}

Value::Value(plat::Array array) : p_(new Box<plat::Array>(std::move(array))), kind_(Kind::Array) {}

Value::Value(plat::Dictionary dictionary)
    : p_(new Box<plat::Dictionary>(std::move(dictionary))), kind_(Kind::Dictionary) {}

Value::Value(std::shared_ptr<plat::Object> object) : i_(0), kind_(Kind::Nil) {
    if (object) {
        p_ = new Box<std::shared_ptr<plat::Object>>(std::move(object));
        kind_ = Kind::Object;
    }
}

Value Value::array(std::initializer_list<Value> items) { return Value(plat::Array(items)); }

Value Value::dictionary(std::initializer_list<std::pair<std::string, Value>> entries) {
    return Value(plat::Dictionary(entries));
}

Value::Value(const Value& other) noexcept : i_(0) {
    copyPayload(other);
    retain();
}

// Assignment goes through a temporary: `other` may live inside this value
// (v = v["child"]), so it must be taken before the old payload is released.
Value& Value::operator=(const Value& other) noexcept {
    Value copy(other);
    swap(copy);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    Value taken(std::move(other));
    swap(taken);
    return *this;
}

void Value::swap(Value& other) noexcept {
    Value held(std::move(other));  // a bitwise move: no reference counts change
    other.copyPayload(*this);
    copyPayload(held);
    held.kind_ = Kind::Nil;
}

void Value::retain() const noexcept {
    if (hasPayload()) p_->refs.fetch_add(1, std::memory_order_relaxed);
}

void Value::release() noexcept {
    if (!hasPayload()) return;
    // The sole owner frees without a read-modify-write: no other holder
    // exists that could take a new reference meanwhile. The acquire load pairs
    // with the release of every earlier owner's decrement.
    if (p_->refs.load(std::memory_order_acquire) != 1 && p_->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    switch (kind_) {
        case Kind::String: delete box<std::string>(p_); break;
        case Kind::Data: delete box<plat::Data>(p_); break;
        case Kind::Array: delete box<plat::Array>(p_); break;
        case Kind::Dictionary: delete box<plat::Dictionary>(p_); break;
        case Kind::Object: delete box<std::shared_ptr<plat::Object>>(p_); break;
        default: break;
    }
}

// Gives this Value its own payload when the current one is shared.
detail::BoxHeader* Value::unshare() {
    if (p_->refs.load(std::memory_order_acquire) == 1) return p_;
    BoxHeader* copy = nullptr;
    switch (kind_) {
        case Kind::Array: copy = new Box<plat::Array>(box<plat::Array>(p_)->value); break;
        case Kind::Dictionary: copy = new Box<plat::Dictionary>(box<plat::Dictionary>(p_)->value); break;
        default: return p_;
    }
    release();
    p_ = copy;
    return p_;
}

const char* Value::kindName(Kind kind) noexcept {
    switch (kind) {
        case Kind::Nil: return "nil";
        case Kind::Null: return "null";
        case Kind::Bool: return "bool";
        case Kind::Integer: return "integer";
        case Kind::Double: return "double";
        case Kind::String: return "string";
        case Kind::Data: return "data";
        case Kind::Date: return "date";
        case Kind::Array: return "array";
        case Kind::Dictionary: return "dictionary";
        case Kind::Object: return "object";
    }
    return "unknown";
}

// Reads --------------------------------------------------------------------------

const std::string* Value::getString() const noexcept {
    return kind_ == Kind::String ? &box<std::string>(p_)->value : nullptr;
}
const plat::Data* Value::getData() const noexcept {
    return kind_ == Kind::Data ? &box<plat::Data>(p_)->value : nullptr;
}
const plat::Array* Value::getArray() const noexcept {
    return kind_ == Kind::Array ? &box<plat::Array>(p_)->value : nullptr;
}
const plat::Dictionary* Value::getDictionary() const noexcept {
    return kind_ == Kind::Dictionary ? &box<plat::Dictionary>(p_)->value : nullptr;
}
const std::shared_ptr<plat::Object>* Value::getObject() const noexcept {
    return kind_ == Kind::Object ? &box<std::shared_ptr<plat::Object>>(p_)->value : nullptr;
}
std::string_view Value::stringView() const noexcept {
    const std::string* s = getString();
    return s ? std::string_view(*s) : std::string_view();
}

bool Value::asBool(bool fallback) const noexcept {
    switch (kind_) {
        case Kind::Bool: return b_;
        case Kind::Integer: return i_ != 0;
        case Kind::Double: return d_ != 0;
        case Kind::String: {
            std::string_view s = skipLeadingSpace(stringView());
            std::size_t i = 0;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            while (i < s.size() && s[i] == '0') ++i;
            if (i >= s.size()) return false;
            char c = s[i];
            return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
        }
        default: return fallback;
    }
}

std::int64_t Value::asInt(std::int64_t fallback) const noexcept {
    switch (kind_) {
        case Kind::Bool: return b_ ? 1 : 0;
        case Kind::Integer: return i_;
        case Kind::Double: return saturatingInt(d_);
        case Kind::Date: return saturatingInt(std::trunc(date_.timeIntervalSince1970()));
        case Kind::String: {
            std::string_view s = skipLeadingSpace(stringView());
            bool negative = false;
            std::size_t i = 0;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
            if (i >= s.size() || s[i] < '0' || s[i] > '9') return fallback;
            // Accumulate as a negative number so that INT64_MIN fits.
            std::int64_t value = 0;
            constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
            for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
                int digit = s[i] - '0';
                if (value < (kMin + digit) / 10) {
                    return negative ? kMin : std::numeric_limits<std::int64_t>::max();
                }
                value = value * 10 - digit;
            }
            if (negative) return value;
            return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
        }
        default: return fallback;
    }
}

double Value::asDouble(double fallback) const noexcept {
    switch (kind_) {
        case Kind::Bool: return b_ ? 1.0 : 0.0;
        case Kind::Integer: return static_cast<double>(i_);
        case Kind::Double: return d_;
        case Kind::Date: return date_.timeIntervalSince1970();
        case Kind::String: {
            std::string_view s = skipLeadingSpace(stringView());
            if (!s.empty() && s.front() == '+') s.remove_prefix(1);
            double value = 0;
            auto result = std::from_chars(s.data(), s.data() + s.size(), value);
            if (result.ec == std::errc::result_out_of_range) {
                return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
            }
            return result.ec == std::errc() ? value : fallback;
        }
        default: return fallback;
    }
}

std::string Value::asString(std::string_view fallback) const {
    switch (kind_) {
        case Kind::String: return box<std::string>(p_)->value;
        case Kind::Integer: return formatInteger(i_);
        case Kind::Double: return formatDouble(d_);
        case Kind::Bool: return b_ ? "1" : "0";
        case Kind::Date: return date_.description();
        default: return std::string(fallback);
    }
}

plat::Data Value::asData() const {
    if (kind_ == Kind::Data) return box<plat::Data>(p_)->value;
    if (kind_ == Kind::String) return dataFromString(box<std::string>(p_)->value);
    return {};
}

plat::Date Value::asDate(plat::Date fallback) const noexcept {
    switch (kind_) {
        case Kind::Date: return date_;
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Double: return plat::Date(asDouble());
        default: return fallback;
    }
}

const plat::Array& Value::asArray() const noexcept {
    static const plat::Array empty;
    const plat::Array* a = getArray();
    return a ? *a : empty;
}

const plat::Dictionary& Value::asDictionary() const noexcept {
    static const plat::Dictionary empty;
    const plat::Dictionary* d = getDictionary();
    return d ? *d : empty;
}

std::shared_ptr<plat::Object> Value::asObject() const noexcept {
    const auto* o = getObject();
    return o ? *o : nullptr;
}

plat::Array* Value::mutableArray() {
    if (kind_ != Kind::Array) return nullptr;
    return &box<plat::Array>(unshare())->value;
}

plat::Dictionary* Value::mutableDictionary() {
    if (kind_ != Kind::Dictionary) return nullptr;
    return &box<plat::Dictionary>(unshare())->value;
}

const Value& Value::operator[](std::string_view key) const noexcept {
    const plat::Dictionary* d = getDictionary();
    return d ? d->get(key) : nilValue();
}

const Value& Value::operator[](std::size_t index) const noexcept {
    const plat::Array* a = getArray();
    return a && index < a->size() ? (*a)[index] : nilValue();
}

const Value& Value::operator[](int index) const noexcept {
    return index < 0 ? nilValue() : (*this)[static_cast<std::size_t>(index)];
}

std::size_t Value::size() const noexcept {
    if (const auto* a = getArray()) return a->size();
    if (const auto* d = getDictionary()) return d->size();
    return 0;
}

// Equality -------------------------------------------------------------------------

bool operator==(const Value& a, const Value& b) noexcept {
    using Kind = Value::Kind;
    if (a.kind_ != b.kind_) {
        if (a.kind_ == Kind::Integer && b.kind_ == Kind::Double) return integerEqualsDouble(a.i_, b.d_);
        if (a.kind_ == Kind::Double && b.kind_ == Kind::Integer) return integerEqualsDouble(b.i_, a.d_);
        return false;
    }
    switch (a.kind_) {
        case Kind::Nil:
        case Kind::Null: return true;
        case Kind::Bool: return a.b_ == b.b_;
        case Kind::Integer: return a.i_ == b.i_;
        case Kind::Double: return a.d_ == b.d_;
        case Kind::Date: return a.date_ == b.date_;
        default: break;
    }
    if (a.p_ == b.p_) return true;  // same shared payload
    switch (a.kind_) {
        case Kind::String: return *a.getString() == *b.getString();
        case Kind::Data: return *a.getData() == *b.getData();
        case Kind::Array: return *a.getArray() == *b.getArray();
        case Kind::Dictionary: return *a.getDictionary() == *b.getDictionary();
        case Kind::Object: return (*a.getObject())->isEqual(**b.getObject());
        default: return false;
    }
}

// Description ----------------------------------------------------------------------

std::string Value::description() const {
    if (kind_ == Kind::String) return box<std::string>(p_)->value;
    std::string out;
    describe(out, 0, false);
    return out;
}

// `nested`: this value sits inside a collection, so strings get quoted when
// they need it. Collections start with their own indentation at `level`.
void Value::describe(std::string& out, int level, bool nested) const {
    // Texts other than numbers and data go through the quoting rule inside
    // collections; at the top level they print as they are.
    auto appendText = [&out, nested](std::string_view text) {
        if (nested) {
            appendQuotedIfNeeded(out, text);
        } else {
            out.append(text);
        }
    };
    switch (kind_) {
        case Kind::Nil: appendText("(null)"); break;
        case Kind::Null: appendText("<null>"); break;
        case Kind::Bool: out.append(b_ ? "1" : "0"); break;
        case Kind::Integer: out.append(formatInteger(i_)); break;
        case Kind::Double: out.append(formatDouble(d_)); break;
        case Kind::String: appendText(stringView()); break;
        case Kind::Data: appendHexData(out, *getData()); break;
        case Kind::Date: appendText(date_.description()); break;
        case Kind::Object: appendText((*getObject())->description()); break;
        case Kind::Array: {
            const auto& items = *getArray();
            appendIndent(out, level);
            out.append("(\n");
            for (std::size_t i = 0; i < items.size(); ++i) {
                appendIndent(out, level + 1);
                items[i].describe(out, level + 1, true);
                out.append(i + 1 < items.size() ? ",\n" : "\n");
            }
            appendIndent(out, level);
            out.push_back(')');
            break;
        }
        case Kind::Dictionary: {
            appendIndent(out, level);
            out.append("{\n");
            for (const auto& [key, value] : *getDictionary()) {
                appendIndent(out, level + 1);
                appendQuotedIfNeeded(out, key);
                out.append(" = ");
                value.describe(out, level + 1, true);
                out.append(";\n");
            }
            appendIndent(out, level);
            out.push_back('}');
            break;
        }
    }
}

// Dictionary -------------------------------------------------------------------------

namespace {
bool entryKeyLess(const Dictionary::Entry& a, const Dictionary::Entry& b) noexcept { return a.first < b.first; }
}  // namespace

Dictionary::Dictionary(std::initializer_list<Entry> entries) : Dictionary(fromEntries(std::vector<Entry>(entries))) {}

Dictionary Dictionary::fromEntries(std::vector<Entry> entries) {
    Dictionary d;
    bool sortedUnique = true;
    for (std::size_t i = 1; i < entries.size() && sortedUnique; ++i) {
        // Most neighbouring keys differ in their first byte; spare those the memcmp call.
        const std::string& a = entries[i - 1].first;
        const std::string& b = entries[i].first;
        sortedUnique = !a.empty() && !b.empty() && a[0] != b[0]
                           ? static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0])
                           : a < b;
    }
    if (!sortedUnique) {
        if (entries.size() <= 32) {
            // Typical objects are small: an insertion sort is stable and needs
            // no scratch buffer (std::stable_sort allocates one every call).
            for (std::size_t i = 1; i < entries.size(); ++i) {
                if (!entryKeyLess(entries[i], entries[i - 1])) continue;
                Entry moving = std::move(entries[i]);
                std::size_t j = i;
                for (; j > 0 && entryKeyLess(moving, entries[j - 1]); --j) entries[j] = std::move(entries[j - 1]);
                entries[j] = std::move(moving);
            }
        } else {
            std::stable_sort(entries.begin(), entries.end(), entryKeyLess);
        }
        // Keep the last of each run of equal keys.
        auto out = entries.begin();
        for (auto it = entries.begin(); it != entries.end();) {
            auto last = it;
            while (std::next(last) != entries.end() && std::next(last)->first == it->first) ++last;
            if (out != last) *out = std::move(*last);
            ++out;
            it = std::next(last);
        }
        entries.erase(out, entries.end());
    }
    std::erase_if(entries, [](const Entry& e) { return e.second.isNil(); });
    d.entries_ = std::move(entries);
    return d;
}

std::vector<Dictionary::Entry>::const_iterator Dictionary::lowerBound(std::string_view key) const noexcept {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& e, std::string_view k) { return std::string_view(e.first) < k; });
}

const Value* Dictionary::find(std::string_view key) const noexcept {
    auto it = lowerBound(key);
    return it != entries_.end() && it->first == key ? &it->second : nullptr;
}

Value* Dictionary::find(std::string_view key) noexcept { return const_cast<Value*>(std::as_const(*this).find(key)); }

const Value& Dictionary::get(std::string_view key) const noexcept {
    const Value* v = find(key);
    return v ? *v : nilValue();
}

void Dictionary::set(std::string key, Value value) {
    auto pos = entries_.begin() + (lowerBound(key) - entries_.cbegin());
    bool present = pos != entries_.end() && pos->first == key;
    if (value.isNil()) {
        if (present) entries_.erase(pos);
    } else if (present) {
        pos->second = std::move(value);
    } else {
        entries_.emplace(pos, std::move(key), std::move(value));
    }
}

bool Dictionary::erase(std::string_view key) {
    auto it = lowerBound(key);
    if (it == entries_.end() || it->first != key) return false;
    entries_.erase(it);
    return true;
}

void Dictionary::merge(const Dictionary& other) {
    if (other.empty() || &other == this) return;
    if (empty()) {
        entries_ = other.entries_;
        return;
    }
    std::vector<Entry> combined;
    combined.reserve(entries_.size() + other.entries_.size());
    auto a = entries_.begin();
    auto b = other.entries_.begin();
    while (a != entries_.end() || b != other.entries_.end()) {
        if (b == other.entries_.end() || (a != entries_.end() && a->first < b->first)) {
            combined.push_back(std::move(*a++));
        } else {
            if (a != entries_.end() && a->first == b->first) ++a;  // replaced by other's value
            combined.push_back(*b++);
        }
    }
    entries_ = std::move(combined);
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.push_back(entry.first);
    return result;
}

}  // namespace plat
