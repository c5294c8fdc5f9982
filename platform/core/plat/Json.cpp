#include "plat/Json.h"

#include "plat/StringUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include <simdjson.h>

namespace plat {
namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;

constexpr std::int64_t kReadCorruptCode = 3840;
constexpr std::int64_t kWriteInvalidCode = 3852;

// ---------------------------------------------------------------------------
// Reading

bool isJsonNumberToken(std::string_view s) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

// A number's text (a fraction, or an integer beyond 64 bits) read as the nearest double.
error_code readBigNumber(std::string_view raw, Value& out) {
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\n' || raw.back() == '\r' || raw.back() == '\t')) {
        raw.remove_suffix(1);
    }
    if (!isJsonNumberToken(raw)) return simdjson::NUMBER_ERROR;
    const std::string token(raw);
    const double d = std::strtod(token.c_str(), nullptr);
    if (!std::isfinite(d)) return simdjson::NUMBER_OUT_OF_RANGE;
    out = Value(d);
    return simdjson::SUCCESS;
}

// Reads an integer from an on-demand value or document; false for a number
// simdjson refuses and for every fraction: simdjson's on-demand reading gets
// fractions of more than 19 digits wrong, so their text goes to
// readBigNumber like integers beyond 64 bits.
template <class Source>
bool readNumber(Source& source, Value& out) {
    od::number_type type;
    if (source.get_number_type().get(type) != simdjson::SUCCESS || type == od::number_type::floating_point_number) {
        return false;
    }
    od::number n;
    if (source.get_number().get(n) != simdjson::SUCCESS) return false;
    switch (n.get_number_type()) {
        case od::number_type::signed_integer: out = Value(n.get_int64()); break;
        case od::number_type::unsigned_integer: out = Value(static_cast<double>(n.get_uint64())); break;
        default: out = Value(n.get_double()); break;
    }
    return true;
}

constexpr int kMaxDepth = 1000;  // below simdjson's own limit of 1024 iterator levels

bool keyLess(std::string_view a, std::string_view b) {
    // Most keys differ in their first byte; spare those the memcmp call.
    if (!a.empty() && !b.empty() && a[0] != b[0]) {
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    }
    return a < b;
}

// Sorts field indices [first, last) by the key `keyOf(index)` gives, equal
// keys by index, so that the last of repeated keys comes last.
template <class KeyOf>
void sortByKey(std::vector<std::uint32_t>::iterator first, std::vector<std::uint32_t>::iterator last, KeyOf keyOf) {
    const auto less = [&keyOf](std::uint32_t a, std::uint32_t b) {
        const std::string_view ka = keyOf(a);
        const std::string_view kb = keyOf(b);
        if (keyLess(ka, kb)) return true;
        return a < b && !keyLess(kb, ka);
    };
    if (last - first <= 16) {
        for (auto i = first; i != last; ++i) {
            const std::uint32_t x = *i;
            auto j = i;
            for (; j != first && less(x, *(j - 1)); --j) *j = *(j - 1);
            *j = x;
        }
    } else {
        std::sort(first, last, less);
    }
}

class Reader {
public:
    // Reads one value; on failure answers Nil and leaves the cause in error().
    Value read(od::value v) {
        od::json_type type;
        if (auto e = v.type().get(type)) return fail(e);
        switch (type) {
            case od::json_type::array: return readArray(v);
            case od::json_type::object: return readObject(v);
            case od::json_type::number: {
                Value number;
                if (readNumber(v, number)) return number;
                if (auto e = readBigNumber(v.raw_json_token(), number)) return fail(e);
                return number;
            }
            case od::json_type::string: {
                std::string_view s;
                if (auto e = v.get_string().get(s)) return fail(e);
                return Value(s);
            }
            case od::json_type::boolean: {
                bool b = false;
                if (auto e = v.get_bool().get(b)) return fail(e);
                return Value(b);
            }
            case od::json_type::null: {
                bool isNull = false;
                if (auto e = v.is_null().get(isNull)) return fail(e);
                if (!isNull) return fail(simdjson::N_ATOM_ERROR);
                return Value::null();
            }
        }
        return fail(simdjson::TAPE_ERROR);
    }

    error_code error() const { return error_; }

    void reset() {
        values_.clear();
        fields_.clear();
        depth_ = 0;
        error_ = simdjson::SUCCESS;
    }

private:
    Value fail(error_code e) {
        error_ = e;
        return Value();
    }

    // Elements and fields of the containers being read are collected on
    // these stacks and moved into exactly sized vectors when a container
    // ends, so no vector grows element by element.
    Value readArray(od::value v) {
        if (++depth_ > kMaxDepth) return fail(simdjson::DEPTH_ERROR);
        od::array array;
        if (auto e = v.get_array().get(array)) return fail(e);
        const std::size_t base = values_.size();
        for (auto element : array) {
            od::value child;
            if (auto e = element.get(child)) return fail(e);
            values_.push_back(read(child));
            if (error_) return Value();
        }
        const auto first = values_.begin() + static_cast<std::ptrdiff_t>(base);
        Array items(std::make_move_iterator(first), std::make_move_iterator(values_.end()));
        values_.erase(first, values_.end());
        --depth_;
        return Value(std::move(items));
    }

    Value readObject(od::value v) {
        if (++depth_ > kMaxDepth) return fail(simdjson::DEPTH_ERROR);
        od::object object;
        if (auto e = v.get_object().get(object)) return fail(e);
        const std::size_t base = fields_.size();
        for (auto field : object) {
            std::string_view key;  // stays valid in the parser's string buffer
            if (auto e = field.unescaped_key().get(key)) return fail(e);
            fields_.emplace_back(key, read(field.value()));
            if (error_) return Value();
        }
        --depth_;
        return Value(takeFields(base));
    }

    // The fields from `base` on, as a Dictionary. They are put in key order
    // here (by index, keeping the last of repeated keys) so that the
    // Dictionary receives them sorted and unique and has nothing to sort.
    Dictionary takeFields(std::size_t base) {
        const std::size_t n = fields_.size() - base;
        order_.resize(n);
        for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(base + i);
        sortByKey(order_.begin(), order_.end(), [this](std::uint32_t i) { return fields_[i].first; });
        std::vector<Dictionary::Entry> entries;
        entries.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto& field = fields_[order_[i]];
            if (i + 1 < n && fields_[order_[i + 1]].first == field.first) continue;  // a later one wins
            entries.emplace_back(std::string(field.first), std::move(field.second));
        }
        fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(base), fields_.end());
        return Dictionary::fromEntries(std::move(entries));
    }

    std::vector<Value> values_;
    std::vector<std::pair<std::string_view, Value>> fields_;
    std::vector<std::uint32_t> order_;
    int depth_ = 0;
    error_code error_ = simdjson::SUCCESS;
};

// Builds a Value from a document simdjson has already parsed and validated
// whole (its DOM), which knows the size of every array and object up front.
// Answers Nil when the document nests deeper than Value reading allows; the
// caller then reads it again with Reader to report where.
class TreeBuilder {
public:
    Value build(simdjson::dom::element root) {
        fields_.clear();
        order_.clear();
        tooDeep_ = false;
        Value out = value(root, 0);
        if (tooDeep_) return Value();
        return out;
    }

private:
    using Element = simdjson::dom::element;
    using Type = simdjson::dom::element_type;

    Value value(Element e, int depth) {
        switch (e.type()) {
            case Type::ARRAY: return array(e, depth + 1);
            case Type::OBJECT: return object(e, depth + 1);
            case Type::INT64: return Value(e.get_int64().value_unsafe());
            case Type::UINT64: return Value(static_cast<double>(e.get_uint64().value_unsafe()));
            case Type::DOUBLE: return Value(e.get_double().value_unsafe());
            case Type::STRING: return Value(e.get_string().value_unsafe());
            case Type::BOOL: return Value(e.get_bool().value_unsafe());
            case Type::NULL_VALUE: return Value::null();
        }
        return Value::null();
    }

    Value array(Element e, int depth) {
        if (depth > kMaxDepth) return deeper();
        const simdjson::dom::array source = e.get_array().value_unsafe();
        Array items;
        items.reserve(source.size());  // exact below 2^24 elements
        for (Element child : source) {
            items.push_back(value(child, depth));
            if (tooDeep_) return Value();
        }
        return Value(std::move(items));
    }

    // The fields are put in key order (by index, so the last of repeated keys
    // comes last and wins) before any value is built, and every entry is
    // then built in its final place: the Dictionary has nothing to sort.
    Value object(Element e, int depth) {
        if (depth > kMaxDepth) return deeper();
        const simdjson::dom::object source = e.get_object().value_unsafe();
        const std::size_t base = fields_.size();
        for (auto it = source.begin(); it != source.end(); ++it) fields_.emplace_back(it.key(), it.value());
        const std::size_t n = fields_.size() - base;
        const std::size_t orderBase = order_.size();
        for (std::size_t i = 0; i < n; ++i) order_.push_back(static_cast<std::uint32_t>(base + i));
        sortByKey(order_.begin() + static_cast<std::ptrdiff_t>(orderBase), order_.end(),
                  [this](std::uint32_t i) { return fields_[i].first; });

        std::vector<Dictionary::Entry> entries;
        entries.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Nested objects grow both stacks: index them afresh every time.
            const auto [key, child] = fields_[order_[orderBase + i]];
            if (i + 1 < n && fields_[order_[orderBase + i + 1]].first == key) continue;  // a later one wins
            entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                 std::forward_as_tuple(value(child, depth)));
            if (tooDeep_) return Value();
        }
        fields_.resize(base);
        order_.resize(orderBase);
        return Value(Dictionary::fromEntries(std::move(entries)));
    }

    Value deeper() {
        tooDeep_ = true;
        return Value();
    }

    std::vector<std::pair<std::string_view, Element>> fields_;
    std::vector<std::uint32_t> order_;
    bool tooDeep_ = false;
};

// Each thread keeps its parsers, one padded input buffer and its readers, so
// repeated parses reuse their allocations. The on-demand parser allocates
// only when a document needs it (see Json::parse).
struct ThreadParser {
    simdjson::dom::parser dom;
    TreeBuilder builder;
    od::parser parser;
    std::vector<char> input;
    Reader reader;
};

ThreadParser& threadParser() {
    thread_local ThreadParser p;
    return p;
}

// A thread keeps its buffers for documents up to this size. Reading a larger
// one gives them back afterwards, so one big answer does not pin several
// times its size to a long-lived queue thread.
constexpr std::size_t kRetainedDocumentBytes = std::size_t{4} << 20;

class ReleaseAfterLargeDocument {
public:
    ReleaseAfterLargeDocument(ThreadParser& tp, std::size_t size) : tp_(tp), large_(size > kRetainedDocumentBytes) {}
    ~ReleaseAfterLargeDocument() {
        if (!large_) return;
        tp_.dom = simdjson::dom::parser();
        tp_.parser = od::parser();
        std::vector<char>().swap(tp_.input);
    }
    ReleaseAfterLargeDocument(const ReleaseAfterLargeDocument&) = delete;
    ReleaseAfterLargeDocument& operator=(const ReleaseAfterLargeDocument&) = delete;

private:
    ThreadParser& tp_;
    bool large_;
};

// `text` is the whole (padded) input.
error_code readScalarDocument(od::document& doc, std::string_view text, Value& out) {
    od::json_type type;
    if (auto e = doc.type().get(type)) return e;
    switch (type) {
        case od::json_type::number: {
            if (readNumber(doc, out)) return simdjson::SUCCESS;
            std::string_view raw;
            if (auto e = doc.raw_json_token().get(raw)) return e;
            // Everything from the token to the end must be the one number.
            const char* textEnd = text.data() + text.size();
            if (raw.data() < text.data() || raw.data() > textEnd) return simdjson::NUMBER_ERROR;
            return readBigNumber(std::string_view(raw.data(), static_cast<std::size_t>(textEnd - raw.data())), out);
        }
        case od::json_type::string: {
            std::string_view raw;
            if (auto e = doc.raw_json_token().get(raw)) return e;
            std::string_view s;
            if (auto e = doc.get_string().get(s)) return e;
            // simdjson does not look past a top-level string: only blanks may follow it.
            const char* textEnd = text.data() + text.size();
            const char* p = raw.data() + 1;
            while (p < textEnd && *p != '"') p += *p == '\\' ? 2 : 1;
            for (++p; p < textEnd; ++p) {
                if (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t') return simdjson::TRAILING_CONTENT;
            }
            out = Value(s);
            return simdjson::SUCCESS;
        }
        case od::json_type::boolean: {
            bool b = false;
            if (auto e = doc.get_bool().get(b)) return e;
            out = Value(b);
            return simdjson::SUCCESS;
        }
        case od::json_type::null: {
            bool isNull = false;
            if (auto e = doc.is_null().get(isNull)) return e;
            if (!isNull) return simdjson::N_ATOM_ERROR;
            out = Value::null();
            return simdjson::SUCCESS;
        }
        default: return simdjson::TAPE_ERROR;
    }
}

Error readError(std::string_view problem, std::string_view text, std::optional<std::size_t> offset) {
    std::string message = "The JSON text is not valid: " + std::string(problem);
    Dictionary info;
    if (offset) {
        const std::size_t at = std::min(*offset, text.size());
        const auto before = text.substr(0, at);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        message += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ", offset " +
                   std::to_string(at) + ")";
        info.set("NSJSONSerializationErrorIndex", Value(static_cast<std::int64_t>(at)));
    }
    message += ".";
    info.set("NSDebugDescription", Value(message));
    info.set(kLocalizedDescriptionKey, Value(std::move(message)));
    return Error(kCocoaErrorDomain, kReadCorruptCode, std::move(info));
}

std::string problemText(error_code e) {
    switch (e) {
        case simdjson::EMPTY: return "no value";
        case simdjson::TRAILING_CONTENT: return "unexpected text after the value";
        case simdjson::UTF8_ERROR: return "the text is not valid UTF-8";
        case simdjson::DEPTH_ERROR: return "nesting is deeper than 1000 levels";
        case simdjson::NUMBER_OUT_OF_RANGE: return "number out of range";
        case simdjson::INCOMPLETE_ARRAY_OR_OBJECT: return "unterminated array or object";
        case simdjson::UNCLOSED_STRING: return "unterminated string";
        default: return simdjson::error_message(e);
    }
}

// ---------------------------------------------------------------------------
// Writing

class Writer {
public:
    explicit Writer(const JsonWriteOptions& options) : options_(options) {}

    bool write(const Value& v, int level) {
        switch (v.kind()) {
            case Value::Kind::Nil:
            case Value::Kind::Null: out_ += "null"; return true;
            case Value::Kind::Bool: out_ += *v.getBool() ? "true" : "false"; return true;
            case Value::Kind::Integer: return writeInteger(*v.getInteger());
            case Value::Kind::Double: return writeDouble(*v.getDouble());
            case Value::Kind::String: return writeString(*v.getString());
            case Value::Kind::Array: return writeArray(*v.getArray(), level);
            case Value::Kind::Dictionary: return writeDictionary(*v.getDictionary(), level);
            case Value::Kind::Data:
            case Value::Kind::Date:
            case Value::Kind::Object:
                return fail(std::string("Invalid type in JSON write (") + Value::kindName(v.kind()) + ")");
        }
        return fail("Invalid type in JSON write");
    }

    std::string& text() { return out_; }
    const std::string& problem() const { return problem_; }

private:
    bool fail(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    void newline(int level) {
        out_.push_back('\n');
        out_.append(static_cast<std::size_t>(level) * 2, ' ');
    }

    bool writeInteger(std::int64_t i) {
        char buffer[24];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, i);
        out_.append(buffer, r.ptr);
        return true;
    }

    bool writeDouble(double d) {
        if (!std::isfinite(d))
            return fail(std::isnan(d) ? "Invalid number value (NaN) in JSON write"
                                      : "Invalid number value (infinite) in JSON write");
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
        out_.append(buffer, r.ptr);
        return true;
    }

    bool writeString(std::string_view s) {
        if (!simdjson::validate_utf8(s.data(), s.size())) return fail("Invalid UTF-8 string in JSON write");
        static constexpr char kHex[] = "0123456789abcdef";
        out_.push_back('"');
        std::size_t run = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            const char* escape = nullptr;
            switch (c) {
                case '"': escape = "\\\""; break;
                case '\\': escape = "\\\\"; break;
                case '/': escape = options_.withoutEscapingSlashes ? nullptr : "\\/"; break;
                case '\b': escape = "\\b"; break;
                case '\f': escape = "\\f"; break;
                case '\n': escape = "\\n"; break;
                case '\r': escape = "\\r"; break;
                case '\t': escape = "\\t"; break;
                default: break;
            }
            if (!escape && c >= 0x20) continue;
            out_.append(s.data() + run, i - run);
            run = i + 1;
            if (escape) {
                out_ += escape;
            } else {
                const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out_.append(u, sizeof u);
            }
        }
        out_.append(s.data() + run, s.size() - run);
        out_.push_back('"');
        return true;
    }

    bool writeArray(const Array& items, int level) {
        if (items.empty()) {
            out_ += "[]";
            return true;
        }
        out_.push_back('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) out_.push_back(',');
            if (options_.prettyPrinted) newline(level + 1);
            if (!write(items[i], level + 1)) return false;
        }
        if (options_.prettyPrinted) newline(level);
        out_.push_back(']');
        return true;
    }

    bool writeEntry(const Dictionary::Entry& entry, bool first, int level) {
        if (!first) out_.push_back(',');
        if (options_.prettyPrinted) newline(level + 1);
        if (!writeString(entry.first)) return false;
        out_ += options_.prettyPrinted ? " : " : ":";
        return write(entry.second, level + 1);
    }

    bool writeDictionary(const Dictionary& dict, int level) {
        if (dict.empty()) {
            out_ += "{}";
            return true;
        }
        out_.push_back('{');
        if (options_.sortedKeys) {
            std::vector<const Dictionary::Entry*> entries;
            entries.reserve(dict.size());
            for (const auto& e : dict) entries.push_back(&e);
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto* a, const auto* b) { return utf16Compare(a->first, b->first) < 0; });
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (!writeEntry(*entries[i], i == 0, level)) return false;
            }
        } else {
            bool first = true;
            for (const auto& entry : dict) {
                if (!writeEntry(entry, first, level)) return false;
                first = false;
            }
        }
        if (options_.prettyPrinted) newline(level);
        out_.push_back('}');
        return true;
    }

    JsonWriteOptions options_;
    std::string out_;
    std::string problem_;
};

Error writeError(const std::string& problem) {
    Dictionary info;
    info.set(kLocalizedDescriptionKey,
             Value("The data couldn\u2019t be written because it isn\u2019t a valid JSON object: " + problem + "."));
    info.set("NSDebugDescription", Value(problem));
    return Error(kCocoaErrorDomain, kWriteInvalidCode, std::move(info));
}

}  // namespace

Result<Value> Json::parse(std::string_view text, JsonReadOptions options) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    auto& tp = threadParser();
    const ReleaseAfterLargeDocument release(tp, text.size());
    tp.input.resize(text.size() + simdjson::SIMDJSON_PADDING);
    if (!text.empty()) std::memcpy(tp.input.data(), text.data(), text.size());  // an empty view may hold no pointer
    std::memset(tp.input.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    const simdjson::padded_string_view input(tp.input.data(), text.size(), tp.input.size());

    od::document doc;
    auto fail = [&](error_code e) -> Error {
        std::optional<std::size_t> offset;
        const char* location = nullptr;
        if (doc.current_location().get(location) == simdjson::SUCCESS && location >= tp.input.data() &&
            location <= tp.input.data() + text.size()) {
            offset = static_cast<std::size_t>(location - tp.input.data());
        }
        return readError(problemText(e), text, offset);
    };

    // Arrays and objects that simdjson's DOM accepts are built from it. Any
    // other document, and any refused one, is read on demand instead: that
    // reader handles fragments and integers beyond 64 bits and knows where
    // an error is.
    simdjson::dom::element tree;
    if (tp.dom.parse(reinterpret_cast<const std::uint8_t*>(tp.input.data()), text.size(), false).get(tree) ==
            simdjson::SUCCESS &&
        (tree.is_array() || tree.is_object())) {
        Value built = tp.builder.build(tree);
        if (!built.isNil()) return built;
    }

    if (auto e = tp.parser.iterate(input).get(doc)) return readError(problemText(e), text, std::nullopt);

    bool scalar = false;
    if (auto e = doc.is_scalar().get(scalar)) return fail(e);
    Value out;
    if (scalar) {
        // Scalar documents check for trailing content themselves.
        if (!options.fragmentsAllowed) {
            return readError("the top-level value is not an array or object (fragments not allowed)", text, 0);
        }
        if (auto e = readScalarDocument(doc, std::string_view(tp.input.data(), text.size()), out)) return fail(e);
        return out;
    }
    od::value root;
    if (auto e = doc.get_value().get(root)) return fail(e);
    tp.reader.reset();
    out = tp.reader.read(root);
    if (auto e = tp.reader.error()) return fail(e);
    const char* rest = nullptr;
    if (doc.current_location().get(rest) == simdjson::SUCCESS) return fail(simdjson::TRAILING_CONTENT);
    return out;
}

Result<Value> Json::parse(const Data& data, JsonReadOptions options) { return parse(stringViewOfData(data), options); }

Result<std::string> Json::write(const Value& value, JsonWriteOptions options) {
    if (!options.fragmentsAllowed && !value.isArray() && !value.isDictionary()) {
        return writeError(std::string("Invalid top-level type in JSON write (") + Value::kindName(value.kind()) + ")");
    }
    Writer writer(options);
    if (!writer.write(value, 0)) return writeError(writer.problem());
    return std::move(writer.text());
}

bool Json::isValidJSONObject(const Value& value) { return write(value).ok(); }

}  // namespace plat
