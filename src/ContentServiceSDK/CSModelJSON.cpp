#include "ContentServiceSDK/CSModelJSON.h"

#include <charconv>

namespace cs_json {

std::string text(const plat::Value& json, std::string_view key) {
    const plat::Value& v = json[key];
    if (const auto* s = v.getString()) return *s;
    if (v.isInteger()) return std::to_string(v.asInt());
    if (v.isDouble()) return plat::Value(v.asDouble()).description();
    return {};
}

std::uint64_t unsignedNumber(const plat::Value& json, std::string_view key) {
    const plat::Value& v = json[key];
    if (v.isInteger()) return v.asInt() < 0 ? 0 : static_cast<std::uint64_t>(v.asInt());
    if (v.isDouble()) return v.asDouble() < 0 ? 0 : static_cast<std::uint64_t>(v.asDouble());
    if (v.isBool()) return v.asBool() ? 1 : 0;
    if (const auto* s = v.getString()) {
        std::uint64_t out = 0;
        std::from_chars(s->data(), s->data() + s->size(), out);
        return out;
    }
    return 0;
}

void setText(plat::Dictionary& out, const std::string& key, const std::string& value) {
    if (!value.empty()) out.set(key, plat::Value(value));
}

}  // namespace cs_json
