#include "elearn_zvapi/ZvApiRequest.h"

#include <mutex>
#include <set>

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/AlertController.h"
#include "plat/Application.h"
#include "plat/ClassRegistry.h"
#include "plat/Date.h"
#include "plat/DateFormatter.h"
#include "plat/DispatchQueue.h"
#include "plat/JSONRequestSerializer.h"
#include "plat/JSONResponseSerializer.h"
#include "plat/Label.h"
#include "plat/StringUtils.h"
#include "plat/URLAddress.h"
#include "plat/Window.h"

namespace {

std::mutex& contentTypesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& contentTypes() {
    static std::set<std::string> types{"application/json", "text/json", "text/javascript"};
    return types;
}

// Adds the family's extra types to the one process-wide set (which only grows).
std::set<std::string> growContentTypes() {
    std::lock_guard lock(contentTypesMutex());
    contentTypes().insert({"text/plain", "text/html", "application/kxp+json"});
    return contentTypes();
}

std::string withTrailingSlashOnPath(const std::string& baseURL) {
    auto address = plat::URLAddress::parse(baseURL);
    if (!address || address->path.empty() || address->path == "/") return baseURL;
    if (!address->path.ends_with('/') && !baseURL.ends_with('/')) return baseURL + "/";
    return baseURL;
}

std::string sourceFileName(const char* path) {
    std::string file(path);
    auto slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

int elapi_logTimedText(const std::string& message) {
    static const plat::DateFormatter formatter("HH:mm:ss.SSS");
    MUPLogInfo("%@", formatter.stringFromDate(plat::Date::now()) + " " + message);
    return 0;
}

ZvApiRequest::ZvApiRequest(const std::string& baseURL)
    : plat::HTTPRequestOperationManager(withTrailingSlashOnPath(baseURL)),
      paramDict_(std::make_shared<plat::Dictionary>()) {
    auto serializer = plat::HTTPRequestSerializer::serializer();
    serializer->setAppendsEmptyQuery(true);
    setRequestSerializer(serializer);
    auto reader = plat::JSONResponseSerializer::serializer();
    reader->setAcceptableContentTypes(growContentTypes());
    setResponseSerializer(reader);
}

std::shared_ptr<ZvApiRequest> ZvApiRequest::initWithBaseURL(const std::string& baseURL) {
    return std::shared_ptr<ZvApiRequest>(new ZvApiRequest(baseURL));
}

std::set<std::string> ZvApiRequest::acceptedContentTypes() {
    std::lock_guard lock(contentTypesMutex());
    return contentTypes();
}

void ZvApiRequest::setParamDict(std::shared_ptr<plat::Dictionary> dict) {
    paramDict_ = dict ? std::move(dict) : std::make_shared<plat::Dictionary>();
}

void ZvApiRequest::addParam_key(const std::string& key, const plat::Value& value) {
    paramDict_->set(key, value.isNil() ? plat::Value(std::string()) : value);
}

void ZvApiRequest::delParam_key(const std::string& key) { paramDict_->erase(key); }

void ZvApiRequest::addPostBodyParam(const plat::Dictionary& dict) {
    paramDict_ = std::make_shared<plat::Dictionary>(dict);
}

void ZvApiRequest::addHeader_key(const std::string& name, const std::string& value) {
    requestSerializer()->setValueForHTTPHeaderField(value, name);
}

std::optional<std::string> ZvApiRequest::defaultHeader(const std::string& name) const {
    return requestSerializer()->valueForHTTPHeaderField(name);
}

void ZvApiRequest::setParameterEncoding(ZvApiParameterEncoding encoding) {
    if (encoding == encoding_) return;
    auto old = requestSerializer();
    std::shared_ptr<plat::HTTPRequestSerializer> serializer;
    if (encoding == ZvApiParameterEncoding::JSON) {
        serializer = plat::JSONRequestSerializer::serializer();
    } else {
        serializer = plat::HTTPRequestSerializer::serializer();
    }
    serializer->setAppendsEmptyQuery(true);
    for (const auto& [name, value] : old->HTTPRequestHeaders()) serializer->setValueForHTTPHeaderField(value, name);
    setRequestSerializer(serializer);
    encoding_ = encoding;
}

bool ZvApiRequest::isUsableParamValue(const plat::Value& value) {
    if (value.isNil()) return false;
    if (value.isString()) return !value.asString().empty();
    if (value.isNumber()) return static_cast<float>(value.asDouble()) != 0.0f;
    return true;
}

bool ZvApiRequest::addParam_key(const std::string& key, const plat::Value& value, const std::optional<std::string>& msg,
                                std::int32_t msgTime) {
    if (isUsableParamValue(value)) {
        addParam_key(key, value);
        return true;
    }
    if (msg && !msg->empty()) {
        if (msgTime != 0) {
            presentTip(*msg, 2.0);
        } else {
            presentAlert(*msg);
        }
    }
    return false;
}

void ZvApiRequest::getPath(const std::string& path, const plat::Value& parameters, Success success, Failure failure) {
    // An empty dictionary counts as no parameters: no "?" for GET.
    bool empty = parameters.isNil() || (parameters.isDictionary() && parameters.asDictionary().empty());
    send("GET", path, empty ? plat::Value() : parameters, std::move(success), std::move(failure));
}

void ZvApiRequest::postPath(const std::string& path, const plat::Value& parameters, Success success, Failure failure) {
    send("POST", path, parameters, std::move(success), std::move(failure));
}

void ZvApiRequest::putPath(const std::string& path, const plat::Value& parameters, Success success, Failure failure) {
    send("PUT", path, parameters, std::move(success), std::move(failure));
}

void ZvApiRequest::deletePath(const std::string& path, const plat::Value& parameters, Success success,
                              Failure failure) {
    // An empty dictionary still appends the separator: the URL ends with "?".
    send("DELETE", path, parameters.isNil() ? plat::Value(plat::Dictionary()) : parameters, std::move(success),
         std::move(failure));
}

void ZvApiRequest::send(const std::string& method, const std::string& path, const plat::Value& parameters,
                        Success success, Failure failure) {
    apiState_ = kStateSending;
    error_.reset();
    std::weak_ptr<ZvApiRequest> weakSelf = std::static_pointer_cast<ZvApiRequest>(shared_from_this());
    std::string base = baseURL().value_or("");
    request(
        method, path, parameters,
        [weakSelf, base, path, success = std::move(success)](const auto& operation, const plat::Value& answer) {
            auto self = weakSelf.lock();
            if (self) {
                std::string params =
                    self->paramDict_->empty() ? std::string() : plat::Value(*self->paramDict_).description();
                std::string message = plat::format("%@%@\n%@ results = \n%@", base, path, params, answer.description());
                elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(__FILE__), __LINE__, message);
                self->apiState_ = kStateSuccess;
            }
            if (success) success(operation, answer);
        },
        [weakSelf, base, path, failure = std::move(failure)](const auto& operation, const plat::Error& error) {
            auto self = weakSelf.lock();
            if (self) {
                std::string params =
                    self->paramDict_->empty() ? std::string() : plat::Value(*self->paramDict_).description();
                std::string message = plat::format("%@\n%@%@\n%@", error.localizedDescription(), base, path, params);
                elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(__FILE__), __LINE__, message);
                self->apiState_ = kStateFailure;
                self->error_ = error;
            }
            if (failure) failure(operation, error);
        });
}

std::shared_ptr<plat::HTTPRequestOperation> ZvApiRequest::makeOperation(const plat::URLRequest& request) {
    return plat::HTTPRequestOperationManager::makeOperation(setZVELDefaultHeader(request));
}

std::optional<std::string> ZvApiRequest::macForRequest(const plat::URLRequest& request) {
    auto& registry = plat::ClassRegistry::shared();
    if (!registry.instancesRespondToSelector(kUserCentreClassName, kSignSelector)) return std::nullopt;
    auto signer = registry.create(kUserCentreClassName);
    if (!signer) return std::nullopt;
    std::string url = plat::trimWhitespaceAndNewlines(request.url());
    if (url.ends_with('?')) url.pop_back();
    auto mac = registry.invoke(*signer, kSignSelector,
                               plat::Array{plat::Value(request.HTTPMethod()), plat::Value(url), plat::Value(0)});
    if (!mac || !mac->isString() || mac->asString().empty()) return std::nullopt;
    return mac->asString();
}

plat::URLRequest ZvApiRequest::setZVELDefaultHeader(const plat::URLRequest& request) const {
    if (defaultHeader("Authorization")) return request;
    auto mac = macForRequest(request);
    if (!mac) return request;
    plat::URLRequest signedRequest(request);
    signedRequest.setValueForHTTPHeaderField(*mac, "Authorization");
    return signedRequest;
}

void ZvApiRequest::presentTip(const std::string& text, double seconds) {
    auto window = plat::Application::shared().keyWindow();
    if (!window) return;
    auto tip = std::make_shared<plat::View>(plat::Rect{100, 100, 100, 100});
    auto label = std::make_shared<plat::Label>(plat::Rect{0, 0, 100, 100});
    label->setText(text);
    tip->addSubview(label);
    window->addSubview(tip);
    std::weak_ptr<plat::View> weakTip = tip;
    plat::DispatchQueue::main()->asyncAfter(seconds, [weakTip] {
        if (auto view = weakTip.lock()) view->removeFromSuperview();
    });
}

void ZvApiRequest::presentAlert(const std::string& text) {
    auto alert = plat::AlertController::alertControllerWithTitle(std::string("提示信息"), text,
                                                                 plat::AlertControllerStyle::Alert);
    alert->addAction(plat::AlertAction::actionWithTitle("确定", plat::AlertActionStyle::Cancel));
    auto window = plat::Application::shared().keyWindow();
    if (window && window->rootViewController()) {
        window->rootViewController()->presentViewController(alert, false, nullptr);
    }
}

std::string ZvApiRequest::responseString2Format(const std::string& text) {
    std::u16string units = plat::utf16FromUtf8(text);
    auto replaceAll = [&units](char16_t from, std::u16string to) {
        std::u16string out;
        out.reserve(units.size());
        for (char16_t unit : units) {
            if (unit == from) {
                out += to;
            } else {
                out += unit;
            }
        }
        units.swap(out);
    };
    replaceAll(u'{', u"{\n");
    replaceAll(u'}', u"\n}");
    replaceAll(u'[', u"[\n");
    replaceAll(u']', u"\n]");
    {
        std::u16string out;
        for (std::size_t i = 0; i < units.size(); ++i) {
            out += units[i];
            if (units[i] == u',' && i + 1 < units.size() && units[i + 1] == u'"') out += u'\n';
        }
        units.swap(out);
    }
    if (units.size() >= kPrettyPrintLimit) return plat::utf8FromUtf16(units);
    if (units.empty()) return std::string();
    std::u16string out;
    int depth = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t unit = units[i];
        if (unit == u'{' || unit == u'[') ++depth;
        if (unit == u'}' || unit == u']') --depth;
        out += unit;
        if (unit != u'\n' || i + 1 >= units.size()) continue;
        char16_t next = units[i + 1];
        std::size_t indent = 0;
        if (next == u'"' || next == u'{' || next == u'[') {
            indent = depth == 2 ? 4 : depth == 3 ? 8 : depth == 4 ? 12 : 0;
        } else if (next == u'}' || next == u']') {
            indent = depth == 3 ? 4 : depth == 4 ? 8 : 0;
        }
        out.append(indent, u' ');
    }
    return plat::utf8FromUtf16(out);
}
