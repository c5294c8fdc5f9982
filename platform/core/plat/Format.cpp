#include "plat/Format.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "plat/Object.h"
#include "plat/StringUtils.h"

namespace plat {
namespace {

std::uint64_t cutToBits(std::uint64_t value, int bits) {
    return bits >= 64 ? value : value & ((std::uint64_t{1} << bits) - 1);
}

std::int64_t signExtend(std::uint64_t value, int bits) {
    if (bits >= 64) return static_cast<std::int64_t>(value);
    const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
    value = cutToBits(value, bits);
    return static_cast<std::int64_t>((value ^ sign) - sign);
}

struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    int lengthBits = 0;  // 0: the argument's own size; 8 / 16 for hh / h
    bool wide = false;   // l with c / s
    char conversion = 0;
};

// Reads a decimal number; answers -1 when there are no digits.
int readNumber(std::string_view f, std::size_t& i) {
    if (i >= f.size() || f[i] < '0' || f[i] > '9') return -1;
    long long n = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        n = std::min<long long>(n * 10 + (f[i] - '0'), std::numeric_limits<int>::max());
        ++i;
    }
    return static_cast<int>(n);
}

class Formatter {
public:
    explicit Formatter(std::span<const FormatArg> args) : args_(args) {}

    std::string run(std::string_view f) {
        out_.reserve(f.size() + 16 * args_.size());
        std::size_t i = 0;
        while (i < f.size()) {
            std::size_t percent = f.find('%', i);
            if (percent == std::string_view::npos) {
                out_.append(f.substr(i));
                break;
            }
            out_.append(f.substr(i, percent - i));
            i = conversion(f, percent);
        }
        return std::move(out_);
    }

private:
    const FormatArg& next() {
        static const FormatArg none{};
        std::size_t index = nextIndex_++;
        return index < args_.size() ? args_[index] : none;
    }
    const FormatArg& at(int position) {
        static const FormatArg none{};
        return position >= 1 && static_cast<std::size_t>(position) <= args_.size() ? args_[position - 1] : none;
    }

    // A '*' width or precision: from the next argument or "*n$".
    int starArgument(std::string_view f, std::size_t& i) {
        std::size_t save = i;
        int position = readNumber(f, i);
        if (position > 0 && i < f.size() && f[i] == '$') {
            ++i;
            return static_cast<int>(at(position).asSigned());
        }
        i = save;
        return static_cast<int>(next().asSigned());
    }

    // Handles the conversion starting at f[start] == '%'; answers the index after it.
    std::size_t conversion(std::string_view f, std::size_t start) {
        std::size_t i = start + 1;
        Spec spec;
        int position = 0;
        {
            std::size_t save = i;
            int n = readNumber(f, i);
            if (n > 0 && i < f.size() && f[i] == '$') {
                position = n;
                ++i;
            } else {
                i = save;
            }
        }
        while (i < f.size() && (f[i] == '-' || f[i] == '+' || f[i] == ' ' || f[i] == '#' || f[i] == '0')) {
            if (spec.flags.find(f[i]) == std::string::npos) spec.flags.push_back(f[i]);
            ++i;
        }
        if (i < f.size() && f[i] == '*') {
            ++i;
            spec.width = starArgument(f, i);
            if (spec.width < 0) {  // a negative width means left-justified
                if (spec.flags.find('-') == std::string::npos) spec.flags.push_back('-');
                spec.width =
                    spec.width == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -spec.width;
            }
        } else {
            spec.width = readNumber(f, i);
        }
        if (i < f.size() && f[i] == '.') {
            ++i;
            if (i < f.size() && f[i] == '*') {
                ++i;
                spec.precision = starArgument(f, i);
                if (spec.precision < 0) spec.precision = -1;  // as if omitted
            } else {
                spec.precision = std::max(readNumber(f, i), 0);
            }
        }
        while (i < f.size()) {
            char c = f[i];
            if (c == 'h') {
                spec.lengthBits = spec.lengthBits == 16 ? 8 : 16;
            } else if (c == 'l') {
                spec.wide = true;
            } else if (c != 'q' && c != 'L' && c != 'z' && c != 'j' && c != 't') {
                break;
            }
            ++i;
        }
        if (i >= f.size()) {  // a dangling conversion: copy it
            out_.append(f.substr(start));
            return f.size();
        }
        spec.conversion = f[i++];
        if (spec.conversion == '%') {
            out_.push_back('%');
            return i;
        }
        if (!isKnownConversion(spec.conversion)) {
            out_.append(f.substr(start, i - start));
            return i;
        }
        const FormatArg& arg = position > 0 ? at(position) : next();
        emit(spec, arg);
        return i;
    }

    static bool isKnownConversion(char c) {
        return std::string_view("@diuxXofFeEgGaAscCSp").find(c) != std::string_view::npos;
    }

    void emit(const Spec& spec, const FormatArg& arg) {
        switch (spec.conversion) {
            case '@': emitText(spec, arg.objectText()); break;
            case 's':
            case 'S': emitText(spec, arg.stringText()); break;
            case 'c':
            case 'C': emitCharacter(spec, arg); break;
            case 'p': emitPrintf(spec, "p", arg.pointer()); break;
            case 'd':
            case 'i': {
                std::int64_t v = arg.asSigned();
                if (spec.lengthBits) v = signExtend(static_cast<std::uint64_t>(v), spec.lengthBits);
                emitPrintf(spec, "lld", static_cast<long long>(v));
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                std::uint64_t v = arg.asUnsigned();
                if (spec.lengthBits) v = cutToBits(v, spec.lengthBits);
                const char conv[] = {'l', 'l', spec.conversion, 0};
                emitPrintf(spec, conv, static_cast<unsigned long long>(v));
                break;
            }
            default: {  // floating point
                const char conv[] = {spec.conversion, 0};
                emitPrintf(spec, conv, arg.asDouble());
                break;
            }
        }
    }

    template <class T>
    void emitPrintf(const Spec& spec, const char* conversion, T value) {
        std::string pattern = "%" + spec.flags;
        if (spec.width >= 0) pattern += std::to_string(spec.width);
        if (spec.precision >= 0) pattern += "." + std::to_string(spec.precision);
        pattern += conversion;
        char small[128];
        int n = std::snprintf(small, sizeof small, pattern.c_str(), value);
        if (n < 0) return;
        if (static_cast<std::size_t>(n) < sizeof small) {
            out_.append(small, static_cast<std::size_t>(n));
            return;
        }
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::snprintf(big.data(), big.size(), pattern.c_str(), value);
        out_.append(big.data(), static_cast<std::size_t>(n));
    }

    void emitCharacter(const Spec& spec, const FormatArg& arg) {
        std::uint64_t code = arg.asUnsigned();
        std::string text;
        if (spec.conversion == 'C' || spec.wide) {
            text = utf8FromCodePoint(static_cast<char32_t>(cutToBits(code, 32)));
        } else {
            text.push_back(static_cast<char>(code & 0xFF));
        }
        Spec plain = spec;
        plain.precision = -1;
        emitText(plain, text);
    }

    // Strings: the precision keeps that many characters, the width pads with
    // blanks (on the right with '-'), both counted in Unicode characters.
    void emitText(const Spec& spec, std::string text) {
        if (spec.precision >= 0) text.resize(utf8OffsetOfCharacter(text, static_cast<std::size_t>(spec.precision)));
        if (spec.width > 0) {
            std::size_t count = utf8CharacterCount(text);
            if (count < static_cast<std::size_t>(spec.width)) {
                std::string padding(static_cast<std::size_t>(spec.width) - count, ' ');
                text = spec.flags.find('-') != std::string::npos ? text + padding : padding + text;
            }
        }
        out_.append(text);
    }

    std::span<const FormatArg> args_;
    std::size_t nextIndex_ = 0;
    std::string out_;
};

std::string describeNumber(const FormatArg& arg) {
    switch (arg.type()) {
        case FormatArg::Type::Signed: return std::to_string(arg.asSigned());
        case FormatArg::Type::Unsigned: return std::to_string(arg.asUnsigned());
        default: return Value(arg.asDouble()).description();
    }
}

}  // namespace

std::int64_t FormatArg::asSigned() const {
    switch (type_) {
        case Type::Signed: return i_;
        case Type::Unsigned: return signExtend(u_, bits_);
        case Type::Double: return Value(d_).asInt();
        case Type::Value: return value_->asInt();
        default: return 0;
    }
}

std::uint64_t FormatArg::asUnsigned() const {
    switch (type_) {
        case Type::Signed: return cutToBits(static_cast<std::uint64_t>(i_), bits_);
        case Type::Unsigned: return u_;
        case Type::Double: return std::isfinite(d_) && d_ >= 0 ? static_cast<std::uint64_t>(std::min(d_, 1.8e19)) : 0;
        case Type::Value: return static_cast<std::uint64_t>(value_->asInt());
        default: return 0;
    }
}

double FormatArg::asDouble() const {
    switch (type_) {
        case Type::Signed: return static_cast<double>(i_);
        case Type::Unsigned: return static_cast<double>(u_);
        case Type::Double: return d_;
        case Type::Value: return value_->asDouble();
        default: return 0;
    }
}

std::string FormatArg::objectText() const {
    switch (type_) {
        case Type::None: return "(null)";
        case Type::Signed:
        case Type::Unsigned:
        case Type::Double: return describeNumber(*this);
        case Type::String: return std::string(s_);
        case Type::Value: return value_->description();
        case Type::Object: return object_->description();
        case Type::Pointer: {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%p", p_);
            return buffer;
        }
    }
    return {};
}

std::string FormatArg::stringText() const { return type_ == Type::String ? std::string(s_) : objectText(); }

const void* FormatArg::pointer() const {
    switch (type_) {
        case Type::Pointer: return p_;
        case Type::Value: return value_;
        case Type::Object: return object_;
        case Type::String: return s_.data();
        default: return nullptr;
    }
}

std::string formatArgs(std::string_view format, std::span<const FormatArg> args) { return Formatter(args).run(format); }

std::string formatValues(std::string_view format, const Array& args) {
    std::vector<FormatArg> list;
    list.reserve(args.size());
    for (const Value& v : args) {
        switch (v.kind()) {
            case Value::Kind::Bool: list.emplace_back(static_cast<std::int64_t>(v.asInt())); break;
            case Value::Kind::Integer: list.emplace_back(*v.getInteger()); break;
            case Value::Kind::Double: list.emplace_back(*v.getDouble()); break;
            case Value::Kind::String: list.emplace_back(v.stringView()); break;
            default: list.emplace_back(v); break;
        }
    }
    return formatArgs(format, list);
}

}  // namespace plat
