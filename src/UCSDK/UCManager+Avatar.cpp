// Avatar addresses and upload, and the search of users by extension fields.

#include "MUPFoundationNetworking/NSURLSession+MUPSynchronousTask.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "TDWDataLayer/TDWResponseErrorConversion.h"
#include "UCSDK/UCEnvironment.h"
#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCRestDao.h"
#include "UCSDK/UCUser.h"
#include "UCSDK/UserExinfoSearchModel.h"
#include "plat/HTTPURLResponse.h"
#include "plat/Json.h"
#include "plat/URLCharacterSet.h"
#include "plat/URLSession.h"

namespace {

std::optional<std::string> avatarAddress(std::string base, std::uint64_t uid, const std::optional<std::string>& realm,
                                         std::int64_t size) {
    if (uid == 0 || base.empty()) return std::nullopt;
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string url = base + "/avatars/" + std::to_string(uid);
    if (realm && !realm->empty()) {
        url += "/realms/" + plat::stringByAddingPercentEncoding(*realm, plat::URLCharacterSet::unreserved());
    }
    if (size != 0) url += "?size=" + std::to_string(size);
    return url;
}

/// The data layer's error of a failed answer: its status, the server's body
/// as TDWExtraErrorInfo and the server's message as the description.
plat::Error failedAnswerError(int status, const plat::Data& body, const std::string& url) {
    plat::Dictionary info;
    info.set(TDWErrorHTTPStatusCodeKey, static_cast<std::int64_t>(status));
    std::string description = "Request failed: " + std::to_string(status);
    if (auto json = plat::Json::parse(body, plat::JsonReadOptions{.fragmentsAllowed = true})) {
        if (auto extra = TDWExtraErrorInfo::extraErrorInfoWithJSONDictionary(*json)) {
            if (!extra->message().empty()) description = extra->message();
            info.set(TDWErrorResponseKey, plat::Value(extra));
        }
    }
    info.set(plat::kLocalizedDescriptionKey, description);
    info.set("NSErrorFailingURLStringKey", url);
    return plat::Error(TDWErrorURLDomain, -1011, std::move(info));
}

}  // namespace

std::optional<std::string> UCManager::getAvatarRealURLWithUid(std::uint64_t uid,
                                                              const std::optional<std::string>& realm,
                                                              std::int64_t size) {
    return avatarAddress(UCEnvironment::currentBases().avatar, uid, realm, size);
}

std::optional<std::string> UCManager::getAvatarWithUid(std::uint64_t uid, const std::optional<std::string>& realm,
                                                       std::int64_t size) {
    return avatarAddress(UCEnvironment::currentBases().avatarCDN, uid, realm, size);
}

bool UCManager::uploadAvatar(std::uint64_t uid, const plat::Data& jpeg, const std::optional<std::string>& realm,
                             plat::Error* error) {
    auto url = getAvatarRealURLWithUid(uid, realm, 0);
    if (!url || jpeg.empty()) {
        UCSetRequireArgumentError(error);
        return false;
    }
    plat::URLRequest request(*url);
    request.setHTTPMethod("PUT");
    request.setValueForHTTPHeaderField("image/jpeg", "Content-Type");
    // The core's signer: it answers the empty text for a host that is not one
    // of the user centre's services, so credentials never leave for others.
    auto mac = generateMACContentWithRequest(request, UCMacOutputStyle::Header);
    if (!mac || mac->empty()) {
        UCSetInvalidTokenError(error);
        return false;
    }
    request.setValueForHTTPHeaderField(*mac, "Authorization");
    std::shared_ptr<plat::URLResponse> response;
    plat::Error failure;
    auto body = mup_sendSynchronousUploadTaskWithRequest(*plat::URLSession::sharedSession(), request, jpeg, &response,
                                                         &failure);
    if (!body) {
        MUPLogError("avatar upload failed: %@", failure.localizedDescription());
        if (error) *error = failure;
        return false;
    }
    auto http = std::dynamic_pointer_cast<plat::HTTPURLResponse>(response);
    const int status = http ? http->statusCode() : 0;
    if (status < 200 || status > 299) {
        plat::Error answerError = failedAnswerError(status, *body, *url);
        MUPLogError("avatar upload refused: %@", tdw_errorCode(answerError));
        if (error) *error = answerError;
        return false;
    }
    return true;
}

std::optional<std::vector<std::shared_ptr<UCUser>>> UCManager::searchUser(const std::vector<SearchProperty>& properties,
                                                                          const UserExinfoSearchModel& model,
                                                                          plat::Error* error) {
    plat::Dictionary body = model.getUserExinfoSearchModelJsonDictionary();
    plat::Array conditions;
    for (const auto& property : properties) {
        conditions.push_back(plat::Value(plat::Dictionary{
            {"property_name", property.name}, {"property_value", property.value}, {"operator", property.op}}));
    }
    body.set("query_propertys", plat::Value(std::move(conditions)));
    plat::Error failure;
    plat::Value answer = performSigned(
        [&](plat::Error* attempt) {
            return UCRestDao::withPath("/users/extend/actions/search")
                ->post(plat::Value(body), plat::Value(), "", attempt);
        },
        &failure);
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return std::nullopt;
    }
    const plat::Value& list = answer.isDictionary() ? answer["items"] : answer;
    if (!list.isArray()) return std::vector<std::shared_ptr<UCUser>>{};
    return UCUser::getUsersFromJsonDictionaryArray(list);
}
