#include "plat/ValueTransformer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "plat/ModelMapper.h"

namespace plat {

namespace {

Error invalid(const std::string& what, const Value& value) {
    return Error::make(kModelMapperErrorDomain, ModelMapperErrorInvalidValue,
                       "Could not convert " + std::string(Value::kindName(value.kind())) + " value to " + what + ".");
}

std::optional<double> numeric(const Value& v) {
    if (v.isNumber()) return v.asDouble();
    if (const std::string* s = v.getString()) {
        char* end = nullptr;
        double d = std::strtod(s->c_str(), &end);
        if (end != s->c_str() && *end == '\0') return d;
    }
    return std::nullopt;
}

class FunctionTransformer final : public ValueTransformer {
public:
    using Fn = std::function<Result<Value>(const Value&)>;
    FunctionTransformer(Fn forward, Fn reverse) : forward_(std::move(forward)), reverse_(std::move(reverse)) {}
    Result<Value> transformedValue(const Value& json) const override { return forward_(json); }
    Result<Value> reverseTransformedValue(const Value& value) const override {
        return reverse_ ? reverse_(value) : Result<Value>(value);
    }

private:
    Fn forward_;
    Fn reverse_;
};

ValueTransformerPtr make(FunctionTransformer::Fn forward, FunctionTransformer::Fn reverse = nullptr) {
    return std::make_shared<FunctionTransformer>(std::move(forward), std::move(reverse));
}

// "YYYY-MM-DD", then optionally "THH:MM[:SS[.fff]]" and "Z" or "+HH[:]MM".
std::optional<double> parseISO8601(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3 || consumed != 10) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
    double seconds = 0;
    std::size_t i = 10;
    int offset = 0;
    if (i < text.size() && (text[i] == 'T' || text[i] == ' ')) {
        int n = 0;
        if (std::sscanf(text.c_str() + i + 1, "%2d:%2d%n", &h, &mi, &n) != 2 || n != 5) return std::nullopt;
        i += 1 + 5;
        // Seconds are two digits and an optional fraction; nothing strtod would take besides ("-1e300", "nan").
        auto digit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
        if (i < text.size() && text[i] == ':') {
            if (!digit(i + 1) || !digit(i + 2)) return std::nullopt;
            seconds = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
            i += 3;
            if (i < text.size() && text[i] == '.') {
                if (!digit(i + 1)) return std::nullopt;
                double scale = 0.1;
                for (++i; digit(i); ++i, scale /= 10) seconds += (text[i] - '0') * scale;
            }
        }
        if (i < text.size()) {
            if (text[i] == 'Z') {
                ++i;
            } else if (text[i] == '+' || text[i] == '-') {
                int oh = 0, om = 0;
                int sign = text[i] == '-' ? -1 : 1;
                std::string rest = text.substr(i + 1);
                if (rest.size() == 5 && rest[2] == ':') rest.erase(2, 1);
                if (rest.size() != 4 && rest.size() != 2) return std::nullopt;
                oh = std::atoi(rest.substr(0, 2).c_str());
                if (rest.size() == 4) om = std::atoi(rest.substr(2, 2).c_str());
                offset = sign * (oh * 3600 + om * 60);
                i = text.size();
            }
        }
    }
    if (i != text.size() || y < 1 || h > 23 || mi > 59 || seconds >= 61) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    return static_cast<double>(timegm(&tm)) + seconds - offset;
}

std::string formatISO8601(double t) {
    double whole = std::floor(t);
    int millis = static_cast<int>(std::lround((t - whole) * 1000));
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    std::time_t secs = static_cast<std::time_t>(whole);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof(buf), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

}  // namespace

ValueTransformerPtr ValueTransformers::dateFromSecondsSince1970() {
    static const auto t = make(
        [](const Value& v) -> Result<Value> {
            if (v.isDate()) return v;
            auto n = numeric(v);
            if (!n || v.isBool()) return invalid("a date", v);
            return Value(Date::dateWithTimeIntervalSince1970(*n));
        },
        [](const Value& v) -> Result<Value> {
            if (!v.isDate()) return invalid("seconds", v);
            return Value(v.asDate().timeIntervalSince1970());
        });
    return t;
}

ValueTransformerPtr ValueTransformers::dateFromMillisecondsSince1970() {
    static const auto t = make(
        [](const Value& v) -> Result<Value> {
            if (v.isDate()) return v;
            auto n = numeric(v);
            if (!n || v.isBool()) return invalid("a date", v);
            return Value(Date::dateWithTimeIntervalSince1970(*n / 1000.0));
        },
        [](const Value& v) -> Result<Value> {
            if (!v.isDate()) return invalid("milliseconds", v);
            return Value(static_cast<std::int64_t>(std::llround(v.asDate().timeIntervalSince1970() * 1000.0)));
        });
    return t;
}

ValueTransformerPtr ValueTransformers::dateFromISO8601() {
    static const auto t = make(
        [](const Value& v) -> Result<Value> {
            if (v.isDate()) return v;
            const std::string* s = v.getString();
            auto seconds = s ? parseISO8601(*s) : std::nullopt;
            if (!seconds) return invalid("an ISO 8601 date", v);
            return Value(Date::dateWithTimeIntervalSince1970(*seconds));
        },
        [](const Value& v) -> Result<Value> {
            // Milliseconds are rounded: the last half millisecond of 9999 would be written as year 10000.
            if (!v.isDate() || !v.asDate().dateByAddingTimeInterval(0.0005).hasFourDigitYear())
                return invalid("an ISO 8601 text", v);
            return Value(formatISO8601(v.asDate().timeIntervalSince1970()));
        });
    return t;
}

ValueTransformerPtr ValueTransformers::number() {
    static const auto t = make([](const Value& v) -> Result<Value> {
        if (v.isInteger() || v.isDouble()) return v;
        if (v.isBool()) return Value(v.asBool() ? 1 : 0);
        if (const std::string* s = v.getString()) {
            char* end = nullptr;
            long long i = std::strtoll(s->c_str(), &end, 10);
            if (end != s->c_str() && *end == '\0') return Value(static_cast<std::int64_t>(i));
            if (auto d = numeric(v)) return Value(*d);
        }
        return invalid("a number", v);
    });
    return t;
}

ValueTransformerPtr ValueTransformers::boolean() {
    static const auto t = make([](const Value& v) -> Result<Value> {
        if (v.isBool()) return v;
        if (v.isNumber()) return Value(v.asDouble() != 0);
        if (const std::string* s = v.getString()) {
            if (*s == "true" || *s == "1") return Value(true);
            if (*s == "false" || *s == "0") return Value(false);
        }
        return invalid("a boolean", v);
    });
    return t;
}

ValueTransformerPtr ValueTransformers::string() {
    static const auto t = make([](const Value& v) -> Result<Value> {
        if (v.isString()) return v;
        if (v.isInteger() || v.isDouble()) return Value(v.asString());
        return invalid("a text", v);
    });
    return t;
}

ValueTransformerPtr ValueTransformers::model(std::string className) {
    return make(
        [className](const Value& v) -> Result<Value> {
            Error error;
            auto model = ModelMapper::modelOfClass(className, v, &error);
            if (!model) return error;
            return Value(model);
        },
        [](const Value& v) -> Result<Value> {
            auto object = v.asObject();
            if (!object) return invalid("a JSON dictionary", v);
            Error error;
            Value json = ModelMapper::JSONDictionaryFromModel(*object, &error);
            if (json.isNil()) return error;
            return json;
        });
}

ValueTransformerPtr ValueTransformers::modelList(std::string className) {
    return make(
        [className](const Value& v) -> Result<Value> {
            Error error;
            auto models = ModelMapper::modelsOfClass(className, v, &error);
            if (!models) return error;
            return Value(std::move(*models));
        },
        [](const Value& v) -> Result<Value> {
            if (!v.isArray()) return invalid("a JSON array", v);
            Array out;
            for (const auto& e : v.asArray()) {
                auto object = e.asObject();
                if (!object) return invalid("a JSON dictionary", e);
                Error error;
                Value json = ModelMapper::JSONDictionaryFromModel(*object, &error);
                if (json.isNil()) return error;
                out.push_back(std::move(json));
            }
            return Value(std::move(out));
        });
}

}  // namespace plat
