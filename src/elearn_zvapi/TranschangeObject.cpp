#include "elearn_zvapi/TranschangeObject.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "elearn_zvapi/ZvApiEntity.h"
#include "plat/ClassRegistry.h"
#include "plat/DateFormatter.h"
#include "plat/Locale.h"
#include "plat/StringUtils.h"
#include "plat/TimeZone.h"

namespace {

constexpr std::size_t kMaxClassNameLength = 127;

// The four date forms in the order they are tried, each one process-wide
// formatter in GMT made on first use (thread-safe static initialisation).
const std::array<plat::DateFormatter, 4>& dateFormatters() {
    static const std::array<plat::DateFormatter, 4> formatters = [] {
        auto make = [](std::string_view pattern) {
            return plat::DateFormatter(pattern, plat::TimeZone::timeZoneForSecondsFromGMT(0),
                                       plat::Locale("en_US_POSIX"));
        };
        return std::array<plat::DateFormatter, 4>{make("yyyy/MM/dd HH:mm:ss z"), make("yyyy-MM-dd HH:mm:ss z"),
                                                  make("yyyy-MM-dd HH:mm:ss"), make("yyyy/MM/dd HH:mm:ss")};
    }();
    return formatters;
}

bool isIntegralText(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

bool isAsciiText(const plat::Data& data) {
    for (auto byte : data) {
        if (static_cast<unsigned char>(byte) > 0x7f) return false;
    }
    return true;
}

std::optional<std::string> convertClassFor(const plat::Object& probe, std::string_view className,
                                           const std::string& property) {
    auto& registry = plat::ClassRegistry::shared();
    std::string selector = "convertPropertyClassFor_" + property;
    if (!registry.instancesRespondToSelector(className, selector)) return std::nullopt;
    auto answer = registry.invoke(const_cast<plat::Object&>(probe), selector);
    if (!answer || !answer->isString() || !registry.hasClass(answer->asString())) return std::nullopt;
    return answer->asString();
}

// A new instance of a registered class, its load() hook run for entities.
std::shared_ptr<plat::Object> makeInstance(std::string_view className) {
    auto object = plat::ClassRegistry::shared().create(className);
    if (auto entity = std::dynamic_pointer_cast<ZvApiEntity>(object)) entity->init();
    return object;
}

}  // namespace

plat::Value asNSNumber(const plat::Value& value) {
    if (value.isNumber()) return value;
    if (value.isNull()) return plat::Value(0);
    if (value.isDate()) return plat::Value(value.asDate().timeIntervalSince1970());
    if (value.isString()) {
        const std::string& text = *value.getString();
        std::string trimmed = plat::trimWhitespaceAndNewlines(text);
        if (isIntegralText(trimmed)) {
            errno = 0;
            long long integer = std::strtoll(trimmed.c_str(), nullptr, 10);
            if (errno != ERANGE) return plat::Value(static_cast<std::int64_t>(integer));
        }
        return plat::Value(std::strtof(text.c_str(), nullptr));
    }
    return {};
}

plat::Value asNSString(const plat::Value& value) {
    if (value.isString()) return value;
    if (value.isNilOrNull()) return {};
    if (value.isData()) {
        const plat::Data& data = *value.getData();
        std::string text(data.begin(), data.end());
        if (plat::isValidUtf8(text) || isAsciiText(data)) return plat::Value(text);
        return {};
    }
    if (value.isNumber() || value.isDate()) return plat::Value(value.description());
    if (value.isObject()) return plat::Value(value.asObject()->description());
    return plat::Value(value.description());
}

plat::Value asNSDate(const plat::Value& value) {
    if (value.isDate()) return value;
    if (value.isNumber()) return plat::Value(plat::Date::dateWithTimeIntervalSince1970(value.asDouble()));
    if (value.isString()) {
        for (const auto& formatter : dateFormatters()) {
            if (auto date = formatter.dateFromString(*value.getString())) return plat::Value(*date);
        }
        return {};
    }
    return plat::Value(plat::Date::dateWithTimeIntervalSince1970(0));
}

std::optional<std::string> classNameOf(const char* attributes) {
    if (!attributes || std::strncmp(attributes, "T@\"", 3) != 0) return std::nullopt;
    const char* start = attributes + 3;
    const char* end = std::strchr(start, '"');
    if (!end) return std::nullopt;
    std::size_t length = static_cast<std::size_t>(end - start);
    if (length > kMaxClassNameLength) return std::nullopt;
    return std::string(start, length);
}

std::uint64_t getAttrType(const char* attributes) {
    auto name = classNameOf(attributes);
    if (!name || name->empty()) return ZvAttrTypeSkip;
    if (*name == "NSNumber") return ZvAttrTypeNumber;
    if (*name == "NSString") return ZvAttrTypeString;
    if (*name == "NSArray") return ZvAttrTypeArray;
    if (*name == "NSDictionary") return ZvAttrTypeDictionary;
    if (*name == "NSDate") return ZvAttrTypeDate;
    return ZvAttrTypeObject;
}

plat::Value objectFormDictionaryWithClass(const plat::Dictionary& dict, std::string_view className) {
    auto& registry = plat::ClassRegistry::shared();
    if (!registry.hasClass(className)) return {};
    for (const char* selector : {"initFromDictionary:", "fromDictionary:"}) {
        if (!registry.instancesRespondToSelector(className, selector)) continue;
        auto probe = registry.create(className);
        if (!probe) return {};
        return registry.invoke(*probe, selector, plat::Array{plat::Value(dict)}).value_or(plat::Value());
    }
    auto object = makeInstance(className);
    if (!object) return {};
    std::optional<std::string> current(className);
    for (int depth = 0; current && depth < 64; ++depth) {
        for (const auto& [property, attributes] : registry.declaredProperties(*current)) {
            const plat::Value* found = dict.find(property);
            if (!found) found = dict.find(plat::lowercase(property));
            if (!found) continue;
            const plat::Value& value = *found;
            plat::Value result;
            switch (getAttrType(attributes.c_str())) {
                case ZvAttrTypeObject: {
                    auto target = *classNameOf(attributes.c_str());
                    if (value.isObject() && value.asObject()->isKindOf(target)) {
                        result = value;
                    } else if (value.isDictionary()) {
                        result = objectFormDictionaryWithClass(value.asDictionary(), target);
                    }
                    break;
                }
                case ZvAttrTypeNumber: result = asNSNumber(value); break;
                case ZvAttrTypeString: result = asNSString(value); break;
                case ZvAttrTypeDate: result = asNSDate(value); break;
                case ZvAttrTypeArray: {
                    if (!value.isArray()) break;
                    if (auto element = convertClassFor(*object, className, property)) {
                        plat::Array mapped;
                        for (const auto& item : value.asArray()) {
                            if (!item.isDictionary()) continue;
                            auto entity = objectFormDictionaryWithClass(item.asDictionary(), *element);
                            if (!entity.isNil()) mapped.push_back(entity);
                        }
                        result = plat::Value(std::move(mapped));
                    } else {
                        result = value;
                    }
                    break;
                }
                case ZvAttrTypeDictionary: {
                    if (!value.isDictionary()) break;
                    if (auto element = convertClassFor(*object, className, property)) {
                        result = objectFormDictionaryWithClass(value.asDictionary(), *element);
                    } else {
                        result = value;
                    }
                    break;
                }
                default: break;
            }
            if (!result.isNil()) registry.setValueForKey(*object, property, result);
        }
        current = registry.superclassOf(*current);
    }
    return plat::Value(object);
}
