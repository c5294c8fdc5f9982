#include "plat/BinaryPropertyList.h"

#include <cstring>
#include <optional>

#include <unicode/unistr.h>

namespace plat {
namespace {

constexpr std::size_t kTrailerSize = 32;
// Objects are shared by reference, so a small file can describe a huge tree, and every reference becomes a
// copy when read. Every object counts the memory of one value plus the bytes of its string or data, again
// for every place it appears; a document whose tree passes this (beyond its own size) is refused.
constexpr std::uint64_t kMaxExpandedSize = 256ull << 20;
constexpr std::uint64_t kObjectSize = 64;

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    Result<Value> run() {
        if (bytes_.size() < 8 + kTrailerSize || bytes_.substr(0, 6) != "bplist") {
            return fail("not a binary property list");
        }
        const std::size_t t = bytes_.size() - kTrailerSize;
        offsetSize_ = byte(t + 6);
        refSize_ = byte(t + 7);
        const std::uint64_t count = uint(t + 8, 8);
        const std::uint64_t top = uint(t + 16, 8);
        const std::uint64_t table = uint(t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return fail("bad trailer sizes");
        if (count == 0 || top >= count) return fail("bad object count or top object");
        if (table < 8 || table > t || (t - table) / offsetSize_ < count) return fail("offset table out of range");
        table_ = static_cast<std::size_t>(table);
        count_ = static_cast<std::size_t>(count);
        decoded_.assign(count_, std::nullopt);
        expanded_.assign(count_, 0);
        visiting_.assign(count_, false);
        expansionLimit_ = kMaxExpandedSize + bytes_.size();
        std::uint64_t size = 0;
        Value v = object(static_cast<std::size_t>(top), 0, &size);
        if (!problem_.empty()) return fail(problem_);
        return v;
    }

private:
    Error fail(const std::string& problem) const { return propertyListReadError("binary property list: " + problem); }

    Value bad(std::string problem) {
        if (problem_.empty()) problem_ = std::move(problem);
        return Value();
    }

    std::uint8_t byte(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }

    std::uint64_t uint(std::size_t at, std::size_t size) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size; ++i) v = v << 8 | byte(at + i);
        return v;
    }

    bool has(std::size_t at, std::uint64_t size) const {
        return at <= table_ && size <= table_ - at;  // objects lie before the offset table
    }

    // A count following a marker: the low nibble, or for 0xF an integer object after it.
    std::optional<std::uint64_t> length(std::size_t& at, std::uint8_t marker) {
        const std::uint8_t low = marker & 0x0F;
        ++at;
        if (low != 0x0F) return low;
        if (!has(at, 1)) return std::nullopt;
        const std::uint8_t intMarker = byte(at);
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3) return std::nullopt;
        const std::size_t size = std::size_t{1} << (intMarker & 0x0F);
        if (!has(at + 1, size)) return std::nullopt;
        const std::uint64_t n = uint(at + 1, size);
        at += 1 + size;
        return n;
    }

    std::optional<std::size_t> ref(std::size_t at) const {
        const std::uint64_t r = uint(at, refSize_);
        if (r >= count_) return std::nullopt;
        return static_cast<std::size_t>(r);
    }

    /// The object at `index`; adds its expanded size to `*size`.
    Value object(std::size_t index, int depth, std::uint64_t* size) {
        if (decoded_[index]) {
            *size += expanded_[index];
            if (*size > expansionLimit_) return tooLarge();
            return *decoded_[index];
        }
        if (visiting_[index]) return bad("object " + std::to_string(index) + " contains itself");
        if (depth > kPropertyListMaxDepth) return bad("nesting too deep");
        const std::uint64_t offset = uint(table_ + index * offsetSize_, offsetSize_);
        if (offset < 8 || !has(static_cast<std::size_t>(offset), 1)) {
            return bad("offset of object " + std::to_string(index) + " out of range");
        }
        visiting_[index] = true;
        std::uint64_t own = kObjectSize;
        Value v = decode(static_cast<std::size_t>(offset), depth, &own);
        visiting_[index] = false;
        if (!problem_.empty()) return Value();
        decoded_[index] = v;
        expanded_[index] = own;
        *size += own;
        if (own > expansionLimit_ || *size > expansionLimit_) return tooLarge();
        return v;
    }

    Value tooLarge() {
        return bad("objects expand past " + std::to_string(expansionLimit_) +
                   " bytes (shared objects counted each time)");
    }

    /// Decodes the object at `at`; adds the size of its contents to `*size`.
    Value decode(std::size_t at, int depth, std::uint64_t* size) {
        const std::uint8_t marker = byte(at);
        const std::uint8_t low = marker & 0x0F;
        switch (marker >> 4) {
            case 0x0:
                if (marker == 0x00) return Value::null();
                if (marker == 0x08) return Value(false);
                if (marker == 0x09) return Value(true);
                break;
            case 0x1: {  // integer of 2^low bytes: 1, 2 and 4 unsigned, 8 signed, 16 for unsigned 64-bit
                if (low > 4) break;
                const std::size_t size = std::size_t{1} << low;
                if (!has(at + 1, size)) return bad("integer out of range");
                if (size == 16) {
                    if (uint(at + 1, 8) != 0) return bad("integer beyond 64 bits");
                    return Value(uint(at + 9, 8));
                }
                const std::uint64_t u = uint(at + 1, size);
                return size == 8 ? Value(static_cast<std::int64_t>(u)) : Value(u);
            }
            case 0x2: {  // real
                if (low == 2 && has(at + 1, 4)) {
                    const auto bits = static_cast<std::uint32_t>(uint(at + 1, 4));
                    float f;
                    std::memcpy(&f, &bits, sizeof f);
                    return Value(static_cast<double>(f));
                }
                if (low == 3 && has(at + 1, 8)) return Value(doubleAt(at + 1));
                return bad("bad real");
            }
            case 0x3:  // date: seconds since 2001-01-01 as a double
                if (marker == 0x33 && has(at + 1, 8)) {
                    const Date date = Date::dateWithTimeIntervalSinceReferenceDate(doubleAt(at + 1));
                    if (!date.hasFourDigitYear()) return bad("date outside the years 1 to 9999");
                    return Value(date);
                }
                return bad("bad date");
            case 0x4: {
                auto n = length(at, marker);
                if (!n || !has(at, *n)) return bad("data out of range");
                *size += *n;
                return Value(Data(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(at + *n)));
            }
            case 0x5: {  // ASCII string
                auto n = length(at, marker);
                if (!n || !has(at, *n)) return bad("string out of range");
                *size += *n;
                const std::string_view s = bytes_.substr(at, static_cast<std::size_t>(*n));
                for (char c : s) {
                    if (static_cast<unsigned char>(c) >= 0x80) return bad("non-ASCII byte in an ASCII string");
                }
                return Value(s);
            }
            case 0x6: {  // UTF-16 (big-endian) string
                auto n = length(at, marker);
                if (!n || *n > table_ || !has(at, *n * 2)) return bad("string out of range");
                *size += *n * 2;
                icu::UnicodeString u;
                for (std::uint64_t i = 0; i < *n; ++i) {
                    u.append(static_cast<char16_t>(uint(at + static_cast<std::size_t>(i) * 2, 2)));
                }
                std::string out;
                u.toUTF8String(out);
                return Value(std::move(out));
            }
            case 0x8: {  // keyed-archiver UID of low + 1 bytes
                if (!has(at + 1, low + 1u) || low > 7) return bad("bad UID");
                return Value(Dictionary{{"CF$UID", Value(uint(at + 1, low + 1u))}});
            }
            case 0xA:    // array
            case 0xB:    // ordered set
            case 0xC: {  // set
                auto n = length(at, marker);
                if (!n || *n > table_ || !has(at, *n * refSize_)) return bad("array out of range");
                Array items;
                items.reserve(static_cast<std::size_t>(*n));
                for (std::uint64_t i = 0; i < *n; ++i) {
                    auto r = ref(at + static_cast<std::size_t>(i) * refSize_);
                    if (!r) return bad("reference out of range");
                    items.push_back(object(*r, depth + 1, size));
                    if (!problem_.empty()) return Value();
                }
                return Value(std::move(items));
            }
            case 0xD: {  // dictionary: all key references, then all value references
                auto n = length(at, marker);
                if (!n || *n > table_ || !has(at, *n * 2 * refSize_)) return bad("dictionary out of range");
                std::vector<Dictionary::Entry> entries;
                entries.reserve(static_cast<std::size_t>(*n));
                const std::size_t values = at + static_cast<std::size_t>(*n) * refSize_;
                for (std::uint64_t i = 0; i < *n; ++i) {
                    auto k = ref(at + static_cast<std::size_t>(i) * refSize_);
                    auto v = ref(values + static_cast<std::size_t>(i) * refSize_);
                    if (!k || !v) return bad("reference out of range");
                    Value key = object(*k, depth + 1, size);
                    if (!problem_.empty()) return Value();
                    if (!key.isString()) return bad("dictionary key is not a string");
                    entries.emplace_back(*key.getString(), object(*v, depth + 1, size));
                    if (!problem_.empty()) return Value();
                }
                return Value(Dictionary::fromEntries(std::move(entries)));
            }
            default: break;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", marker);
        return bad(std::string("unknown object marker ") + hex);
    }

    double doubleAt(std::size_t at) const {
        const std::uint64_t bits = uint(at, 8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    std::string_view bytes_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::size_t count_ = 0;
    std::size_t table_ = 0;
    std::vector<std::optional<Value>> decoded_;
    std::vector<std::uint64_t> expanded_;
    std::uint64_t expansionLimit_ = 0;
    std::vector<bool> visiting_;
    std::string problem_;
};

}  // namespace

Result<Value> BinaryPropertyListReader::read(std::string_view bytes) { return Reader(bytes).run(); }

}  // namespace plat
