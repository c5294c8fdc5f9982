#include "plat/PropertyList.h"

#include "plat/BinaryPropertyList.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unicode/utf8.h>

namespace plat {
namespace {

constexpr std::int64_t kReadCorruptCode = 3840;
constexpr std::int64_t kWriteInvalidCode = 3852;

// --- Base64 ------------------------------------------------------------------

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const Data& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const std::uint32_t v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        for (int s = 18; s >= 0; s -= 6) out.push_back(kBase64[v >> s & 0x3F]);
    }
    if (i < data.size()) {
        const bool two = i + 1 < data.size();
        const std::uint32_t v = data[i] << 16 | (two ? data[i + 1] << 8 : 0);
        out.push_back(kBase64[v >> 18 & 0x3F]);
        out.push_back(kBase64[v >> 12 & 0x3F]);
        out.push_back(two ? kBase64[v >> 6 & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

// Decodes Base64 text, skipping white space; none for any other character
// or a malformed end.
std::optional<Data> base64Decode(std::string_view text) {
    Data out;
    std::uint32_t acc = 0;
    int bits = 0;
    int padding = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=') {
            ++padding;
            continue;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        else
            return std::nullopt;
        if (padding) return std::nullopt;  // data after padding
        acc = acc << 6 | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits & 0xFF));
        }
    }
    if (bits >= 6 || padding > 2) return std::nullopt;
    return out;
}

// --- Dates -------------------------------------------------------------------

// "2024-01-02T03:04:05Z" from the date's description "2024-01-02 03:04:05 +0000".
std::string isoDate(Date date) {
    std::string text = date.description();
    const std::size_t blank = text.find(' ');
    if (blank != std::string::npos) text[blank] = 'T';
    if (text.ends_with(" +0000")) text.replace(text.size() - 6, 6, "Z");
    return text;
}

// "YYYY-MM-DDTHH:MM:SS[.fff]Z"
std::optional<Date> parseIsoDate(std::string_view s) {
    auto number = [&](std::size_t at, std::size_t width, int& out) {
        if (at + width > s.size()) return false;
        const auto r = std::from_chars(s.data() + at, s.data() + at + width, out);
        return r.ec == std::errc() && r.ptr == s.data() + at + width;
    };
    int y, mo, d, h, mi, sec;
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        !number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d) || !number(11, 2, h) || !number(14, 2, mi) ||
        !number(17, 2, sec) || s.back() != 'Z') {
        return std::nullopt;
    }
    double fraction = 0;
    const std::string_view rest = s.substr(19, s.size() - 20);
    if (!rest.empty()) {
        if (rest[0] != '.' || rest.size() < 2) return std::nullopt;
        double scale = 0.1;
        for (char c : rest.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            fraction += (c - '0') * scale;
            scale /= 10;
        }
    }
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h > 23 || mi > 59 || sec > 60) return std::nullopt;
    const auto days = sys_days(ymd).time_since_epoch().count();
    return Date(static_cast<double>(days) * 86400 + h * 3600 + mi * 60 + sec + fraction);
}

// --- Writing -----------------------------------------------------------------

class Writer {
public:
    bool write(const Value& v, int level) {
        if (level > kPropertyListMaxDepth) {
            problem_ = "nesting deeper than " + std::to_string(kPropertyListMaxDepth) + " levels";
            return false;
        }
        switch (v.kind()) {
            case Value::Kind::String: return text("string", *v.getString(), level);
            case Value::Kind::Integer:
                line(level, "<integer>" + std::to_string(*v.getInteger()) + "</integer>");
                return true;
            case Value::Kind::Double: line(level, "<real>" + realText(*v.getDouble()) + "</real>"); return true;
            case Value::Kind::Bool: line(level, *v.getBool() ? "<true/>" : "<false/>"); return true;
            case Value::Kind::Date:
                if (!v.getDate()->hasFourDigitYear()) {
                    problem_ = "a date is outside the years 1 to 9999";
                    return false;
                }
                line(level, "<date>" + isoDate(*v.getDate()) + "</date>");
                return true;
            case Value::Kind::Data: {
                line(level, "<data>");
                const std::string encoded = base64Encode(*v.getData());
                for (std::size_t i = 0; i < encoded.size(); i += 68) line(level, encoded.substr(i, 68));
                line(level, "</data>");
                return true;
            }
            case Value::Kind::Array: {
                const Array& items = *v.getArray();
                if (items.empty()) {
                    line(level, "<array/>");
                    return true;
                }
                line(level, "<array>");
                for (const auto& item : items) {
                    if (!write(item, level + 1)) return false;
                }
                line(level, "</array>");
                return true;
            }
            case Value::Kind::Dictionary: {
                const Dictionary& dict = *v.getDictionary();
                if (dict.empty()) {
                    line(level, "<dict/>");
                    return true;
                }
                line(level, "<dict>");
                for (const auto& [key, value] : dict) {
                    if (!text("key", key, level + 1) || !write(value, level + 1)) return false;
                }
                line(level, "</dict>");
                return true;
            }
            case Value::Kind::Nil:
            case Value::Kind::Null:
            case Value::Kind::Object:
                problem_ = std::string("property lists cannot contain objects of kind ") + Value::kindName(v.kind());
                return false;
        }
        return false;
    }

    std::string& out() { return out_; }
    const std::string& problem() const { return problem_; }

private:
    void line(int level, std::string_view s) {
        out_.append(static_cast<std::size_t>(level), '\t');
        out_ += s;
        out_.push_back('\n');
    }

    static std::string realText(double d) {
        if (std::isnan(d)) return "nan";
        if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
        return std::string(buffer, r.ptr);
    }

    // <tag>escaped text</tag>; false for text XML cannot carry.
    bool text(const char* tag, std::string_view s, int level) {
        std::string escaped;
        escaped.reserve(s.size());
        const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
        const auto n = static_cast<int32_t>(s.size());
        for (int32_t i = 0; i < n;) {
            const int32_t start = i;
            UChar32 c;
            U8_NEXT(p, i, n, c);
            if (c < 0) {
                problem_ = "a string is not valid UTF-8";
                return false;
            }
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) {
                problem_ = "a string holds a character XML cannot carry";
                return false;
            }
            switch (c) {
                case '&': escaped += "&amp;"; break;
                case '<': escaped += "&lt;"; break;
                case '>': escaped += "&gt;"; break;
                case '\r': escaped += "&#13;"; break;
                default: escaped.append(s.data() + start, static_cast<std::size_t>(i - start));
            }
        }
        out_.append(static_cast<std::size_t>(level), '\t');
        out_ += '<';
        out_ += tag;
        out_ += '>';
        out_ += escaped;
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
        return true;
    }

    std::string out_;
    std::string problem_;
};

// --- Reading XML -------------------------------------------------------------

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

void initLibxml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

bool named(const xmlNode* node, const char* name) {
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

const xmlNode* nextElement(const xmlNode* node) {
    while (node && node->type != XML_ELEMENT_NODE) node = node->next;
    return node;
}

std::string contentOf(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string out = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return out;
}

std::string_view trimmed(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<Value> parseInteger(std::string_view s) {
    s = trimmed(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    if (!negative) return Value(magnitude);  // above INT64_MAX: the nearest Double
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return std::nullopt;
    return Value(static_cast<std::int64_t>(0 - magnitude));
}

std::optional<double> parseReal(std::string_view s) {
    const std::string text(trimmed(s));
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);  // also "nan", "inf", "+infinity", "-infinity"
    if (end != text.c_str() + text.size()) return std::nullopt;
    return d;
}

class XmlReader {
public:
    Value read(const xmlNode* node, int depth) {
        if (depth > kPropertyListMaxDepth) return bad(node, "nesting too deep");
        if (named(node, "dict")) return readDict(node, depth);
        if (named(node, "array")) {
            Array items;
            for (const xmlNode* c = nextElement(node->children); c; c = nextElement(c->next)) {
                items.push_back(read(c, depth + 1));
                if (!problem_.empty()) return Value();
            }
            return Value(std::move(items));
        }
        if (named(node, "string")) return Value(contentOf(node));
        if (named(node, "integer")) {
            if (auto v = parseInteger(contentOf(node))) return *v;
            return bad(node, "integer \"" + contentOf(node) + "\" does not parse");
        }
        if (named(node, "real")) {
            if (auto d = parseReal(contentOf(node))) return Value(*d);
            return bad(node, "real \"" + contentOf(node) + "\" does not parse");
        }
        if (named(node, "true")) return Value(true);
        if (named(node, "false")) return Value(false);
        if (named(node, "date")) {
            if (auto d = parseIsoDate(trimmed(contentOf(node)))) return Value(*d);
            return bad(node, "date \"" + contentOf(node) + "\" does not parse");
        }
        if (named(node, "data")) {
            if (auto d = base64Decode(contentOf(node))) return Value(std::move(*d));
            return bad(node, "data is not valid Base64");
        }
        return bad(node, "unknown element <" + std::string(reinterpret_cast<const char*>(node->name)) + ">");
    }

    const std::string& problem() const { return problem_; }

private:
    Value readDict(const xmlNode* node, int depth) {
        std::vector<Dictionary::Entry> entries;
        for (const xmlNode* k = nextElement(node->children); k; k = nextElement(k->next)) {
            if (!named(k, "key")) return bad(k, "expected <key> in <dict>");
            const xmlNode* v = nextElement(k->next);
            if (!v) return bad(k, "key \"" + contentOf(k) + "\" has no value");
            entries.emplace_back(contentOf(k), read(v, depth + 1));
            if (!problem_.empty()) return Value();
            k = v;
        }
        return Value(Dictionary::fromEntries(std::move(entries)));
    }

    Value bad(const xmlNode* node, std::string problem) {
        if (problem_.empty()) problem_ = std::move(problem) + " (line " + std::to_string(xmlGetLineNo(node)) + ")";
        return Value();
    }

    std::string problem_;
};

Result<Value> readXML(std::string_view bytes) {
    initLibxml();
    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) return propertyListReadError("out of memory");
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA));
    if (!doc) {
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        std::string message(e && e->message ? trimmed(e->message) : std::string_view("malformed XML"));
        if (e) message += " (line " + std::to_string(e->line) + ")";
        return propertyListReadError("XML property list: " + message);
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) return propertyListReadError("XML property list: no root element");
    const xmlNode* top = root;
    if (named(root, "plist")) {
        top = nextElement(root->children);
        if (!top) return propertyListReadError("XML property list: <plist> is empty");
        if (nextElement(top->next))
            return propertyListReadError("XML property list: <plist> holds more than one value");
    }
    XmlReader reader;
    Value v = reader.read(top, 0);
    if (!reader.problem().empty()) return propertyListReadError("XML property list: " + reader.problem());
    return v;
}

}  // namespace

Error propertyListReadError(const std::string& problem) {
    Dictionary info;
    info.set(kLocalizedDescriptionKey, Value("The property list cannot be read: " + problem + "."));
    info.set("NSDebugDescription", Value(problem));
    return Error(kCocoaErrorDomain, kReadCorruptCode, std::move(info));
}

Result<Value> PropertyList::read(std::string_view bytes, PropertyListFormat* format) {
    if (bytes.starts_with("bplist")) {
        if (format) *format = PropertyListFormat::Binary;
        return BinaryPropertyListReader::read(bytes);
    }
    if (format) *format = PropertyListFormat::XML;
    return readXML(bytes);
}

Result<Value> PropertyList::read(const Data& data, PropertyListFormat* format) {
    return read(stringViewOfData(data), format);
}

Result<std::string> PropertyList::writeXML(const Value& value) {
    Writer writer;
    writer.out() =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    if (!writer.write(value, 0)) {
        Dictionary info;
        info.set(kLocalizedDescriptionKey,
                 Value("The data couldn\u2019t be written as a property list: " + writer.problem() + "."));
        info.set("NSDebugDescription", Value(writer.problem()));
        return Error(kCocoaErrorDomain, kWriteInvalidCode, std::move(info));
    }
    writer.out() += "</plist>\n";
    return std::move(writer.out());
}

bool PropertyList::isValidPropertyList(const Value& value) { return writeXML(value).ok(); }

}  // namespace plat
