#include "zideredir_kxp_base/ZvTDWRestDao.h"

#include <cstdio>

#include "MUPFoundationProfiler/MUPLog.h"
#include "elearn_zvapi/ZvApiRequest.h"
#include "plat/Json.h"
#include "plat/URLAddress.h"

namespace {

std::string withTrailingSlashOnPath(const std::string& baseURL) {
    auto address = plat::URLAddress::parse(baseURL);
    if (!address || address->path.empty() || address->path == "/" || baseURL.ends_with('/')) return baseURL;
    return baseURL + "/";
}

std::string paramsText(const plat::Dictionary& params) {
    return params.empty() ? std::string() : plat::Value(params).description();
}

}  // namespace

std::shared_ptr<ZvTDWRestDao> ZvTDWRestDao::initWithBaseURL(const std::string& baseURL) {
    auto dao = std::make_shared<ZvTDWRestDao>();
    dao->baseURL_ = withTrailingSlashOnPath(baseURL);
    return dao;
}

std::string ZvTDWRestDao::resourceURI() const {
    std::string base = baseURL_;
    if (!base.empty() && !base.ends_with('/')) base += "/";
    std::string path = path_;
    if (path.size() >= 3 && path.front() == '/') path.erase(0, 1);
    return base + path;
}

void ZvTDWRestDao::setParamDict(std::shared_ptr<plat::Dictionary> dict) {
    paramDict_ = dict ? std::move(dict) : std::make_shared<plat::Dictionary>();
}

void ZvTDWRestDao::addParam_key(const std::string& key, const plat::Value& value) {
    paramDict_->set(key, value.isNil() ? plat::Value(std::string()) : value);
}

bool ZvTDWRestDao::addParam_key(const std::string& key, const plat::Value& value, const std::optional<std::string>& msg,
                                std::int32_t msgTime) {
    if (ZvApiRequest::isUsableParamValue(value)) {
        addParam_key(key, value);
        return true;
    }
    if (msg && !msg->empty()) {
        if (msgTime != 0) {
            ZvApiRequest::presentTip(*msg, 2.0);
        } else {
            ZvApiRequest::presentAlert(*msg);
        }
    }
    return false;
}

void ZvTDWRestDao::delParam_key(const std::string& key) { paramDict_->erase(key); }

std::optional<std::string> ZvTDWRestDao::defaultValueForHeader(const std::string& name) const {
    auto it = headerDict_.find(name);
    if (it == headerDict_.end()) return std::nullopt;
    return it->second;
}

void ZvTDWRestDao::setHTTPBody(const plat::Value& body) {
    if (body.isNil()) {
        httpBody_.reset();
    } else if (body.isData()) {
        httpBody_ = body.asData();
    } else if (auto json = plat::Json::write(body)) {
        httpBody_ = plat::Data(json->begin(), json->end());
    }
}

std::string ZvTDWRestDao::requestMark() const {
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(this));
    return text;
}

void ZvTDWRestDao::prepareRequest(plat::URLRequest& request) const {
    request.setPropertyForKey(plat::Value(requestMark()), kRequestMarkKey);
}

plat::Value ZvTDWRestDao::synchronous(bool list, const plat::Value& parameters, const std::string& modelClass,
                                      plat::Error* error) {
    apiState_ = 1;
    if (!list) MUPLogInfo("get:parameters:%@", parameters.description());
    plat::Error failure;
    plat::Value result =
        list ? TDWRestDao::list(parameters, modelClass, &failure) : TDWRestDao::get(parameters, modelClass, &failure);
    error_ = result.isNil() ? std::optional<plat::Error>(failure) : std::nullopt;
    apiState_ = result.isNil() ? 3 : 2;
    if (error) *error = failure;
    return result;
}

plat::Value ZvTDWRestDao::get(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) {
    return synchronous(false, parameters, modelClass, error);
}

plat::Value ZvTDWRestDao::list(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) {
    return synchronous(true, parameters, modelClass, error);
}

std::pair<TDWRestDao::Success, TDWRestDao::Failure> ZvTDWRestDao::wrap(Success success, Failure failure) {
    apiState_ = 1;
    error_.reset();
    auto self = std::static_pointer_cast<ZvTDWRestDao>(shared_from_this());
    Success onSuccess = [self, success = std::move(success)](const plat::Value& result) {
        MUPLogInfo("%@\n%@ results = \n%@", self->resourceURI(), paramsText(*self->paramDict_), result.description());
        self->apiState_ = 2;
        if (success) success(result);
    };
    Failure onFailure = [self, failure = std::move(failure)](const plat::Error& error) {
        MUPLogError("%@\n%@\n%@", error.localizedDescription(), self->resourceURI(), paramsText(*self->paramDict_));
        self->apiState_ = 3;
        self->error_ = error;
        if (failure) failure(error);
    };
    return {std::move(onSuccess), std::move(onFailure)};
}

void ZvTDWRestDao::getAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                                   Failure failure) {
    auto [s, f] = wrap(std::move(success), std::move(failure));
    TDWRestDao::getAsynchronous(parameters, modelClass, std::move(s), std::move(f));
}

void ZvTDWRestDao::listAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                                    Failure failure) {
    auto [s, f] = wrap(std::move(success), std::move(failure));
    TDWRestDao::listAsynchronous(parameters, modelClass, std::move(s), std::move(f));
}

void ZvTDWRestDao::deleteAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                                      Failure failure) {
    auto [s, f] = wrap(std::move(success), std::move(failure));
    TDWRestDao::deleteAsynchronous(parameters, modelClass, std::move(s), std::move(f));
}

void ZvTDWRestDao::postAsynchronous(const plat::Value& body, const plat::Value& parameters,
                                    const std::string& modelClass, Success success, Failure failure) {
    auto [s, f] = wrap(std::move(success), std::move(failure));
    TDWRestDao::postAsynchronous(body, parameters, modelClass, std::move(s), std::move(f));
}

void ZvTDWRestDao::putAsynchronous(const plat::Value& body, const plat::Value& parameters,
                                   const std::string& modelClass, Success success, Failure failure) {
    auto [s, f] = wrap(std::move(success), std::move(failure));
    TDWRestDao::putAsynchronous(body, parameters, modelClass, std::move(s), std::move(f));
}

void ZvTDWRestDao::patchAsynchronous(const plat::Value& body, const plat::Value& parameters,
                                     const std::string& modelClass, Success success, Failure failure) {
    auto [s, f] = wrap(std::move(success), std::move(failure));
    TDWRestDao::patchAsynchronous(body, parameters, modelClass, std::move(s), std::move(f));
}
