#include "MUPFoundationUtils/MUPStoreCoding.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "plat/Json.h"

std::string MUPStoreCoding::dateText(plat::Date date) {
    const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d +0000", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

std::optional<plat::Date> MUPStoreCoding::dateFromText(std::string_view text) {
    const std::string copy(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offset = 0;
    char sign = 0;
    int consumed = 0;
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d %c%4d%n", &year, &month, &day, &hour, &minute, &second,
                    &sign, &offset, &consumed) != 8 ||
        static_cast<std::size_t>(consumed) != copy.size() || (sign != '+' && sign != '-')) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    const std::time_t utc = timegm(&parts);
    const int offsetSeconds = (offset / 100) * 3600 + (offset % 100) * 60;
    return plat::Date(static_cast<double>(utc) - (sign == '+' ? offsetSeconds : -offsetSeconds));
}

std::optional<std::string> MUPStoreCoding::jsonText(const plat::Value& value) {
    plat::JsonWriteOptions options;
    options.prettyPrinted = true;
    options.fragmentsAllowed = true;
    auto text = plat::Json::write(value, options);
    if (!text) return std::nullopt;
    return std::move(*text);
}

plat::Value MUPStoreCoding::parseJSON(std::string_view text) {
    plat::JsonReadOptions options;
    options.fragmentsAllowed = true;
    auto value = plat::Json::parse(text, options);
    return value ? std::move(*value) : plat::Value();
}

plat::Dictionary MUPStoreCoding::plainArrayJSON(const plat::Array& array) {
    plat::Dictionary json{{kMUPObjTypeNameKey, plat::Value(kMUPNonObjectArrayTypeName)}};
    if (auto text = jsonText(plat::Value(array))) json.set(kMUPObjTypeDataKey, plat::Value(std::move(*text)));
    return json;
}
