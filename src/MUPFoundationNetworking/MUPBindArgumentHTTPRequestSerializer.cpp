#include "MUPFoundationNetworking/MUPBindArgumentHTTPRequestSerializer.h"

#include <map>
#include <mutex>

#include "MUPFoundationNetworking/MUPQueryStringPair.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/QueryString.h"

namespace {

std::mutex& globalsMutex() {
    static std::mutex m;
    return m;
}

plat::Dictionary& globals() {
    static plat::Dictionary d;
    return d;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto pos = text.find(separator, start);
        parts.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}

void bindEntries(std::string& text, const plat::Dictionary& arguments, const std::vector<std::string>& keys,
                 std::vector<std::string>& values) {
    for (const auto& [name, value] : arguments) {
        std::string placeholder = "${" + name + "}";
        std::string replacement = plat::queryTextForm(value);
        replaceAll(text, placeholder, replacement);
        for (std::size_t i = 0; i < values.size() && i < keys.size(); ++i) {
            if (values[i] == placeholder) {
                values[i] = replacement;
                break;
            }
        }
    }
}

}  // namespace

std::shared_ptr<MUPBindArgumentHTTPRequestSerializer> MUPBindArgumentHTTPRequestSerializer::serializerWithSerializer(
    std::shared_ptr<plat::HTTPRequestSerializer> serializer) {
    auto s = std::make_shared<MUPBindArgumentHTTPRequestSerializer>();
    s->setSerializer(std::move(serializer));
    return s;
}

MUPBindArgumentHTTPRequestSerializer::MUPBindArgumentHTTPRequestSerializer() : regularExpression_(R"(\$\{.*\})") {}

std::shared_ptr<plat::HTTPRequestSerializer> MUPBindArgumentHTTPRequestSerializer::copy() const {
    return serializerWithSerializer(serializer());
}

std::string MUPBindArgumentHTTPRequestSerializer::stringByDeleteLastSlashChar(const std::string& text) {
    if (!text.empty() && text.back() == '/') return text.substr(0, text.size() - 1);
    return text;
}

std::optional<std::string> MUPBindArgumentHTTPRequestSerializer::handleURLString(const std::string& URLTemplate,
                                                                                 const plat::Value& arguments) {
    return serializer(URLTemplate, arguments);
}

std::optional<std::string> MUPBindArgumentHTTPRequestSerializer::serializer(const std::string& URLTemplate,
                                                                            const plat::Value& arguments) {
    std::lock_guard<plat::RecursiveLock> hold(lock_);
    std::vector<std::string> keys;
    std::vector<std::string> values;
    std::string text = URLTemplate;
    auto pieces = split(URLTemplate, '?');
    if (pieces.size() >= 2) {
        text = pieces[0];
        for (const auto& parameter : split(pieces[1], '&')) {
            auto parts = split(parameter, '=');
            if (parts.size() != 2) continue;
            keys.push_back(parts[0]);
            values.push_back(parts[1]);
        }
    }
    text = replaceArguments(std::move(text), arguments, keys, values);
    return groupURIWithURL(std::move(text), keys, values);
}

std::string MUPBindArgumentHTTPRequestSerializer::replaceArguments(std::string URLTemplate,
                                                                   const plat::Value& arguments,
                                                                   const std::vector<std::string>& keys,
                                                                   std::vector<std::string>& values) const {
    if (const plat::Dictionary* dict = arguments.getDictionary()) bindEntries(URLTemplate, *dict, keys, values);
    std::lock_guard<std::mutex> lock(globalsMutex());
    bindEntries(URLTemplate, globals(), keys, values);
    return URLTemplate;
}

std::optional<std::string> MUPBindArgumentHTTPRequestSerializer::groupURIWithURL(
    std::string URLText, const std::vector<std::string>& keys, const std::vector<std::string>& values) const {
    URLText = std::regex_replace(URLText, regularExpression_, "");
    if (mup_isEmpty(URLText)) return std::nullopt;
    std::map<std::string, std::string> query;
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        std::string rest = std::regex_replace(values[i], regularExpression_, "");
        if (!mup_isEmpty(rest)) query[keys[i]] = rest;
    }
    URLText = stringByDeleteLastSlashChar(URLText);
    std::string joined;
    for (const auto& [key, value] : query) {
        if (!joined.empty()) joined += "&";
        joined += MUPQueryStringPair::initWithField(plat::Value(key), plat::Value(value))
                      ->URLEncodedStringValueWithEncoding();
    }
    if (!mup_isEmpty(joined)) URLText += "?" + joined;
    return stringByDeleteLastSlashChar(URLText);
}

void MUPBindArgumentHTTPRequestSerializer::bindGlobalArgument(const std::string& name, const plat::Value& value) {
    if (name.empty() || value.isNilOrNull()) return;
    std::lock_guard<std::mutex> lock(globalsMutex());
    globals().set(name, value);
}

void MUPBindArgumentHTTPRequestSerializer::bindGlobalArguments(const plat::Value& arguments) {
    const plat::Dictionary* dict = arguments.getDictionary();
    if (!dict) return;
    std::lock_guard<std::mutex> lock(globalsMutex());
    globals().merge(*dict);
}

void MUPBindArgumentHTTPRequestSerializer::unBindGlobalArgument(const std::string& name) {
    std::lock_guard<std::mutex> lock(globalsMutex());
    globals().erase(name);
}

void MUPBindArgumentHTTPRequestSerializer::unBindGlobalArguments(const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> lock(globalsMutex());
    for (const auto& n : names) globals().erase(n);
}

void MUPBindArgumentHTTPRequestSerializer::unBindAllGlobalArguments() {
    std::lock_guard<std::mutex> lock(globalsMutex());
    globals().clear();
}
