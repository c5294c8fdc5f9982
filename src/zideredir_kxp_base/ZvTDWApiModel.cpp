#include "zideredir_kxp_base/ZvTDWApiModel.h"

#include <set>

#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "plat/Digest.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "elearn_zvapi/ZVELFrameManager.h"
#include "plat/Bundle.h"
#include "plat/DateFormatter.h"
#include "plat/Json.h"
#include "plat/Locale.h"
#include "plat/QueryString.h"
#include "plat/StringUtils.h"
#include "plat/URLAddress.h"
#include "plat/UserDefaults.h"

namespace {

constexpr const char* kInvalidTimestampCode = "UC/AUTH_INVALID_TIMESTAMP";

std::string sourceFileName() {
    std::string file(__FILE__);
    auto slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::string pathOf(const std::string& url) {
    auto address = plat::URLAddress::parse(url);
    return address ? address->path : std::string();
}

}  // namespace

bool ZvTDWApiModel::enterPool() {
    auto self = std::dynamic_pointer_cast<ZvTDWApiModel>(shared_from_this());
    MUPHTTPRequestHandlePool::sharedPool().addHandler(self);
    return true;
}

void ZvTDWApiModel::leavePool() {
    auto self = std::dynamic_pointer_cast<ZvTDWApiModel>(shared_from_this());
    MUPHTTPRequestHandlePool::sharedPool().removeHandler(self);
}

bool ZvTDWApiModel::isListRequest(const std::string& url) {
    auto pieces = plat::split(url, "&");
    std::set<std::string> names;
    for (const auto& piece : pieces) names.insert(piece.substr(0, piece.find('=')));
    return names.size() < pieces.size();
}

void ZvTDWApiModel::getWithSuccessBlock(Block success, Block failure) {
    send(Verb::Get, std::move(success), std::move(failure));
}
void ZvTDWApiModel::postWithSuccessBlock(Block success, Block failure) {
    send(Verb::Post, std::move(success), std::move(failure));
}
void ZvTDWApiModel::putWithSuccessBlock(Block success, Block failure) {
    send(Verb::Put, std::move(success), std::move(failure));
}
void ZvTDWApiModel::patchWithSuccessBlock(Block success, Block failure) {
    send(Verb::Patch, std::move(success), std::move(failure));
}
void ZvTDWApiModel::deleteWithSuccessBlock(Block success, Block failure) {
    send(Verb::Delete, std::move(success), std::move(failure));
}

void ZvTDWApiModel::send(Verb verb, Block success, Block failure) {
    enterPool();
    if (!mpApi_) {
        presentTip("mpApi不能为空", 0);
        leavePool();  // no request will ever be built for it
        return;
    }
    renewTimeStamp();
    mpApi_->setTimeStamp(*timeStamp());
    mpApi_->setPath(mpUrl());
    auto self = std::dynamic_pointer_cast<ZvTDWApiModel>(shared_from_this());
    TDWRestDao::Success onSuccess = [self, success](const plat::Value& answer) {
        self->leavePool();
        self->requestSuccess(answer, success);
    };
    TDWRestDao::Failure onFailure = [self, failure](const plat::Error& error) {
        self->leavePool();
        self->requestFailed(error, failure);
    };
    plat::Value params(*mpApi_->paramDict());
    switch (verb) {
        case Verb::Get:
            if (isListRequest(mpUrl())) {
                mpApi_->listAsynchronous(params, "", onSuccess, onFailure);
            } else {
                mpApi_->getAsynchronous(params, "", onSuccess, onFailure);
            }
            break;
        case Verb::Post: mpApi_->postAsynchronous(plat::Value(), params, "", onSuccess, onFailure); break;
        case Verb::Put: mpApi_->putAsynchronous(plat::Value(), params, "", onSuccess, onFailure); break;
        case Verb::Patch: mpApi_->patchAsynchronous(plat::Value(), params, "", onSuccess, onFailure); break;
        case Verb::Delete: mpApi_->deleteAsynchronous(params, "", onSuccess, onFailure); break;
    }
}

void ZvTDWApiModel::getSynchronous() {
    enterPool();
    if (!mpApi_) {
        presentTip("mpApi不能为空", 0);
        leavePool();
        return;
    }
    renewTimeStamp();
    mpApi_->setTimeStamp(*timeStamp());
    mpApi_->setPath(mpUrl());
    plat::Error error;
    plat::Value params(*mpApi_->paramDict());
    plat::Value result = isListRequest(mpUrl()) ? mpApi_->list(params, "", &error) : mpApi_->get(params, "", &error);
    leavePool();
    if (!result.isNil()) {
        setResultData(result);
        return;
    }
    if (getPageCur() > pageBeginIndex()) setPageCur(getPageCur() - 1);
    handleInvalidTimeStampError(error);
}

bool ZvTDWApiModel::isSelfApi(const std::shared_ptr<ZvTDWRestDao>& request) const {
    if (!request || request != mpApi_ || !timeStamp()) return false;
    return request->timeStamp() == *timeStamp();
}

void ZvTDWApiModel::callBackZvApiRequest() {
    ZvApiRequest(mpApi_);
    if (auto delegate = delegate1()) delegate->ZvApiRequest(mpApi_);
}

void ZvTDWApiModel::requestSuccess(const plat::Value& answer, const Block& success) {
    setResultData(answer);
    if (success) success(dictResult(), nullptr);
    callBackZvApiRequest();
}

void ZvTDWApiModel::requestFailed(const plat::Error& error, const Block& failure) {
    plat::Error held = error;
    if (failure) failure(nullptr, &held);
    callBackZvApiRequest();
    handleInvalidTimeStampError(held);
}

void ZvTDWApiModel::setZVELDefaultHeaderAuthorization(const plat::URLRequest& request) {
    if (mpApi_->defaultValueForHeader("Authorization")) return;
    if (auto mac = ::ZvApiRequest::macForRequest(request)) mpApi_->addHeader_key("Authorization", *mac);
}

void ZvTDWApiModel::HandleBeforeRequest(plat::URLRequest& request) {
    if (!mpApi_) return;
    // Only requests built for this model's own request object.
    const plat::Value mark = request.propertyForKey(ZvTDWRestDao::kRequestMarkKey);
    if (!mark.isString() || mark.asString() != mpApi_->requestMark()) return;
    std::string uri = mpApi_->resourceURI();
    if (pathOf(request.url()) != pathOf(uri)) return;
    std::string url = uri;
    std::string method = plat::uppercase(request.HTTPMethod());
    if (method == "GET" && !mpApi_->paramDict()->empty()) {
        if (url.find('?') == std::string::npos) url += "?";
        for (const auto& [key, value] : *mpApi_->paramDict()) {
            if (!url.ends_with('?') && !url.ends_with('&')) url += "&";
            url += plat::percentEscapedQueryKey(key) + "=" + plat::percentEscapedQueryValue(plat::queryTextForm(value));
        }
    }
    request.setURL(url);
    setZVELDefaultHeaderAuthorization(request);
    for (const auto& [name, value] : mpApi_->headerDict()) request.setValueForHTTPHeaderField(value, name);
    if (mpApi_->HTTPBody()) {
        request.setHTTPBody(*mpApi_->HTTPBody());
        request.setValueForHTTPHeaderField("application/json;chaarset=UTF-8", "Content-Type");
    }
    leavePool();
}

void ZvTDWApiModel::handleInvalidTimeStampError(const plat::Error& error) {
    auto info = tdw_KXPErrorInfo(error);
    if (!info || info->code() != kInvalidTimestampCode || !mpApi_) return;
    plat::Error fabricated(std::string(), 0, plat::Dictionary{{TDWErrorResponseKey, plat::Value(info)}});
    plat::URLRequest request(mpApi_->resourceURI());
    request.setHTTPMethod("GET");
    (void)MUPHTTPRequestHandlePool::sharedPool().handleError(fabricated, request);
}

std::string ZvTDWApiModel::cacheKeyPart() const {
    // Any text serves as key, the empty one too (its MD5 is a name like any other).
    std::string key = cacheAdditionalKey().value_or("");
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5, plat::ByteView(key));
}

void ZvTDWApiModel::cacheLoadWithKey(const std::optional<std::string>& key) {
    setCacheAdditionalKey(key);
    auto stored = readCacheFile(cacheFile());
    if (!stored) {
        elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(), __LINE__, plat::format("未取到缓存数据 %@", className()));
        return;
    }
    setDictResult(*stored ? std::make_shared<plat::Dictionary>(**stored) : nullptr);
    elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(), __LINE__,
                   plat::format("取到缓存数据如下 %@.dictLevel1 = \n%@", className(),
                                dictResult() ? plat::Value(*dictResult()).description() : std::string("(null)")));
}

plat::Value ZvTDWApiModel::responseJSON(const std::optional<std::string>& text) {
    if (!text || text->empty() || *text == " ") return {};
    auto parsed = plat::Json::parse(*text, {.fragmentsAllowed = true});
    return parsed ? *parsed : plat::Value();
}

std::optional<plat::Date> ZvTDWApiModel::DateFromString(const std::string& text, const std::string& format) {
    plat::DateFormatter formatter(format);
    formatter.setLocale(plat::Locale::currentLocale());
    return formatter.dateFromString(text);
}

std::string ELKXPCommon::localStringByKey(const std::string& key) {
    if (auto frame = ZVELFrameManager::getFrameBundleFullPath()) {
        if (auto bundle = plat::Bundle::bundleWithPath(*frame)) return bundle->localizedString(key);
    }
    auto languages = plat::UserDefaults::standard()->arrayForKey("AppleLanguages");
    std::string table;
    if (languages.empty() || languages[0].asString().find("en") != std::string::npos) table = "zideredir_kxp_base_en";
    auto path = plat::Bundle::mainBundle()->pathForResource("zideredir_kxp_baseBundle", "bundle");
    auto bundle = path ? plat::Bundle::bundleWithPath(*path) : nullptr;
    if (!bundle) return key;
    return bundle->localizedString(key, "", table);
}
