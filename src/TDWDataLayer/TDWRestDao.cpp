#include "TDWDataLayer/TDWRestDao.h"

#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "TDWDataLayer/NSDictionary+TDWHelper.h"
#include "TDWDataLayer/NSURL+TDWHelper.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWRestManager.h"
#include "plat/DispatchQueue.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/ModelMapper.h"
#include "plat/StringUtils.h"
#include "plat/URLError.h"

namespace {

/// Sets the data layer's default header fields on every request.
void addDefaultHeaders(plat::URLRequest& request) {
    for (const auto& [name, value] : tdw_httpRequestHeaderDictionary()) {
        request.setValueForHTTPHeaderField(value.asString(), name);
    }
}

}  // namespace

TDWRestDao::TDWRestDao() { (void)TDWRestManager::sharedManager(); }

std::string TDWRestDao::resourceURI() const {
    throw plat::Exception(plat::kInternalInconsistencyException,
                          plat::format("必须在子类中重写该方法：%@", "resourceURI"));
}

plat::Error TDWRestDao::emptyResourceURIError() {
    return plat::Error::make(plat::kURLErrorDomain, plat::URLErrorBadURL, TDWEmptyResourceURIMessage);
}

std::optional<std::string> TDWRestDao::boundURI(Target target, const plat::Value& arguments) const {
    std::string templ = resourceURI();
    if (plat::trimWhitespaceAndNewlines(templ).empty()) return std::nullopt;
    auto id = objectId();
    if (target == Target::UniqueResource && id) {
        std::size_t query = templ.find('?');
        std::string path = templ.substr(0, query);
        if (path.empty() || path.back() != '/') path += '/';
        path += tdw_percentEncodedComponent(*id);
        templ = query == std::string::npos ? path : path + templ.substr(query);
    }
    auto bound = TDWRestManager::bind(templ, arguments);
    if (!bound || plat::trimWhitespaceAndNewlines(*bound).empty()) return std::nullopt;
    return bound;
}

std::optional<std::string> TDWRestDao::uniqueResourceURI(const plat::Value& arguments) const {
    return boundURI(Target::UniqueResource, arguments);
}

std::optional<std::string> TDWRestDao::resourceSetsURI(const plat::Value& arguments) const {
    return boundURI(Target::ResourceSet, arguments);
}

void TDWRestDao::setRestCompletion(RestCompletion completion) {
    std::lock_guard lock(completionMutex_);
    restCompletion_ = std::move(completion);
}

TDWRestDao::RestCompletion TDWRestDao::restCompletion() const {
    std::lock_guard lock(completionMutex_);
    return restCompletion_;
}

plat::Value TDWRestDao::JSONBody(const plat::Value& body) {
    if (auto object = body.asObject()) {
        if (!plat::ModelMapper::isModelClass(object->className())) return body;
        plat::Error ignored;
        return plat::ModelMapper::JSONDictionaryFromModel(*object, &ignored);
    }
    if (const plat::Array* items = body.getArray()) {
        plat::Array converted;
        converted.reserve(items->size());
        for (const auto& item : *items) converted.push_back(JSONBody(item));
        return plat::Value(std::move(converted));
    }
    return body;
}

namespace {

/// What every finished exchange goes through: the completion block, then a
/// 401 answer offered to the request handlers.
void finishExchange(const TDWRestDao::RestCompletion& completion, const std::shared_ptr<MUPHTTPRequestOperation>& op,
                    const std::optional<plat::Error>& error) {
    if (!op) return;
    auto response = op->HTTPResponse();
    if (completion) completion(op->request(), response, error);
    if (response && response->statusCode() == 401) {
        MUPHTTPRequestHandlePool::sharedPool().handleNoAuthorization(op->request());
    }
}

}  // namespace

plat::Value TDWRestDao::sendSynchronous(const Exchange& exchange, plat::Error* error) {
    auto url = boundURI(exchange.target, exchange.parameters);
    if (!url) {
        if (error) *error = emptyResourceURIError();
        return plat::Value();
    }
    auto manager = TDWRestManager::sharedManager();
    const plat::Value json = JSONBody(exchange.body);
    MUPBeforeRequestHandler before = [this](plat::URLRequest& request) {
        addDefaultHeaders(request);
        prepareRequest(request);
    };
    return synchronousExchange(exchange.method, *url, json, before, exchange.modelClass, restCompletion(), error);
}

plat::Value TDWRestDao::synchronousRequest(const std::string& method, const std::string& url, const plat::Value& body,
                                           const std::string& modelClass, const RestCompletion& completion,
                                           plat::Error* error) {
    return synchronousExchange(method, url, JSONBody(body), addDefaultHeaders, modelClass, completion, error);
}

plat::Value TDWRestDao::synchronousExchange(const std::string& method, const std::string& url, const plat::Value& json,
                                            const MUPBeforeRequestHandler& addDefaultHeaders,
                                            const std::string& modelClass, const RestCompletion& completion,
                                            plat::Error* error) {
    auto manager = TDWRestManager::sharedManager();
    plat::Value answer;
    plat::Error failure;
    std::shared_ptr<MUPHTTPRequestOperation> op;
    if (method == "GET") {
        op = manager->GETSynchronous(url, plat::Value(), addDefaultHeaders, modelClass, &answer, &failure);
    } else if (method == "DELETE") {
        op = manager->DELETESynchronous(url, plat::Value(), addDefaultHeaders, modelClass, &answer, &failure);
    } else if (method == "POST") {
        op = manager->POSTSynchronous(url, json, addDefaultHeaders, modelClass, &answer, &failure);
    } else if (method == "PUT") {
        op = manager->PUTSynchronous(url, json, addDefaultHeaders, modelClass, &answer, &failure);
    } else {
        op = manager->PATCHSynchronous(url, json, addDefaultHeaders, modelClass, &answer, &failure);
    }
    const bool failed = !failure.domain().empty();
    finishExchange(completion, op, failed ? std::optional<plat::Error>(failure) : std::nullopt);
    if (failed) {
        if (error) *error = failure;
        return plat::Value();
    }
    return answer;
}

void TDWRestDao::sendAsynchronous(const Exchange& exchange, Success success, Failure failure) {
    auto url = boundURI(exchange.target, exchange.parameters);
    if (!url) {
        plat::DispatchQueue::main()->async([failure = std::move(failure)] {
            if (failure) failure(emptyResourceURIError());
        });
        return;
    }
    auto completion = restCompletion();
    MUPSuccessBlock onSuccess = [completion, success = std::move(success)](
                                    const std::shared_ptr<MUPHTTPRequestOperation>& op, const plat::Value& answer) {
        finishExchange(completion, op, std::nullopt);
        if (success) success(answer);
    };
    MUPFailureBlock onFailure = [completion, failure = std::move(failure)](
                                    const std::shared_ptr<MUPHTTPRequestOperation>& op, const plat::Error& error) {
        finishExchange(completion, op, error);
        if (failure) failure(error);
    };
    auto manager = TDWRestManager::sharedManager();
    const plat::Value body = JSONBody(exchange.body);
    // Called inline while the request is built, so `this` is alive.
    MUPBeforeRequestHandler addDefaultHeaders = [this](plat::URLRequest& request) {
        ::addDefaultHeaders(request);
        prepareRequest(request);
    };
    if (exchange.method == "GET") {
        manager->GET(*url, plat::Value(), addDefaultHeaders, exchange.modelClass, onSuccess, onFailure);
    } else if (exchange.method == "DELETE") {
        manager->DELETE(*url, plat::Value(), addDefaultHeaders, exchange.modelClass, onSuccess, onFailure);
    } else if (exchange.method == "POST") {
        manager->POST(*url, body, addDefaultHeaders, exchange.modelClass, onSuccess, onFailure);
    } else if (exchange.method == "PUT") {
        manager->PUT(*url, body, addDefaultHeaders, exchange.modelClass, onSuccess, onFailure);
    } else {
        manager->PATCH(*url, body, addDefaultHeaders, exchange.modelClass, onSuccess, onFailure);
    }
}

plat::Value TDWRestDao::get(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) {
    return sendSynchronous({"GET", Target::UniqueResource, {}, parameters, modelClass}, error);
}

plat::Value TDWRestDao::list(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) {
    return sendSynchronous({"GET", Target::ResourceSet, {}, parameters, modelClass}, error);
}

plat::Value TDWRestDao::post(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                             plat::Error* error) {
    return sendSynchronous({"POST", Target::ResourceSet, body, parameters, modelClass}, error);
}

plat::Value TDWRestDao::put(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                            plat::Error* error) {
    return sendSynchronous({"PUT", Target::UniqueResource, body, parameters, modelClass}, error);
}

plat::Value TDWRestDao::patch(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                              plat::Error* error) {
    return sendSynchronous({"PATCH", Target::UniqueResource, body, parameters, modelClass}, error);
}

plat::Value TDWRestDao::delete_(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) {
    return sendSynchronous({"DELETE", Target::UniqueResource, {}, parameters, modelClass}, error);
}

void TDWRestDao::getAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                                 Failure failure) {
    sendAsynchronous({"GET", Target::UniqueResource, {}, parameters, modelClass}, std::move(success),
                     std::move(failure));
}

void TDWRestDao::listAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                                  Failure failure) {
    sendAsynchronous({"GET", Target::ResourceSet, {}, parameters, modelClass}, std::move(success), std::move(failure));
}

void TDWRestDao::deleteAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                                    Failure failure) {
    sendAsynchronous({"DELETE", Target::UniqueResource, {}, parameters, modelClass}, std::move(success),
                     std::move(failure));
}

void TDWRestDao::postAsynchronous(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                                  Success success, Failure failure) {
    sendAsynchronous({"POST", Target::ResourceSet, body, parameters, modelClass}, std::move(success),
                     std::move(failure));
}

void TDWRestDao::putAsynchronous(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                                 Success success, Failure failure) {
    sendAsynchronous({"PUT", Target::UniqueResource, body, parameters, modelClass}, std::move(success),
                     std::move(failure));
}

void TDWRestDao::patchAsynchronous(const plat::Value& body, const plat::Value& parameters,
                                   const std::string& modelClass, Success success, Failure failure) {
    sendAsynchronous({"PATCH", Target::UniqueResource, body, parameters, modelClass}, std::move(success),
                     std::move(failure));
}
