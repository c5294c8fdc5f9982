#include "plat/Error.h"

#include <cstring>

#include "plat/Object.h"

namespace plat {
namespace {

// Carries an Error inside a Value (for kUnderlyingErrorKey).
class ErrorBox final : public Object {
public:
    explicit ErrorBox(Error error) : error_(std::move(error)) {}
    const Error& error() const { return error_; }
    std::string className() const override { return "NSError"; }
    std::string description() const override { return error_.description(); }
    bool isEqual(const Object& other) const override {
        auto* box = dynamic_cast<const ErrorBox*>(&other);
        return box && box->error_ == error_;
    }

private:
    Error error_;
};

std::string stringEntry(const Dictionary& info, const char* key) {
    const Value& v = info.get(key);
    return v.isString() ? v.asString() : std::string();
}

}  // namespace

Error::Error(std::string domain, std::int64_t code, Dictionary userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

Error Error::make(std::string domain, std::int64_t code, std::string_view description) {
    Dictionary info;
    if (!description.empty()) info.set(kLocalizedDescriptionKey, Value(description));
    return Error(std::move(domain), code, std::move(info));
}

Error Error::posix(int errnoValue, std::string_view context, std::string_view path) {
    char buffer[256];
    // GNU strerror_r answers a pointer that may or may not be the buffer.
    const char* text = strerror_r(errnoValue, buffer, sizeof buffer);
    std::string description = context.empty() ? std::string(text) : std::string(context) + ": " + text;
    Dictionary info;
    info.set(kLocalizedDescriptionKey, Value(std::move(description)));
    if (!path.empty()) info.set(kFilePathErrorKey, Value(path));
    return Error(kPOSIXErrorDomain, errnoValue, std::move(info));
}

std::string Error::localizedDescription() const {
    std::string text = stringEntry(userInfo_, kLocalizedDescriptionKey);
    if (!text.empty()) return text;
    return "The operation couldn\u2019t be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

std::string Error::localizedFailureReason() const { return stringEntry(userInfo_, kLocalizedFailureReasonKey); }

std::string Error::localizedRecoverySuggestion() const {
    return stringEntry(userInfo_, kLocalizedRecoverySuggestionKey);
}

Error Error::withUnderlyingError(const Error& underlying) const {
    return withUserInfoValue(kUnderlyingErrorKey, Value(std::make_shared<ErrorBox>(underlying)));
}

std::optional<Error> Error::underlyingError() const {
    auto box = userInfo_.get(kUnderlyingErrorKey).asObjectOf<ErrorBox>();
    if (!box) return std::nullopt;
    return box->error();
}

Error Error::withUserInfoValue(std::string key, Value value) const {
    Error copy = *this;
    copy.userInfo_.set(std::move(key), std::move(value));
    return copy;
}

std::string Error::description() const {
    std::string out =
        "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + localizedDescription() + "\" UserInfo={";
    bool first = true;
    for (const auto& [key, value] : userInfo_) {
        if (!first) out += ", ";
        first = false;
        out += key + "=" + value.description();
    }
    out += "}";
    return out;
}

}  // namespace plat
