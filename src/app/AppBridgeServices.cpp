#include "app/AppBridgeServices.h"

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSDentryUpload.h"
#include "ContentServiceSDK/CSExtendUploadData.h"
#include "UCSDK/UCManager.h"
#include "WFMH5/WFMCSJSBridge.h"
#include "plat/Json.h"

namespace {

// A JSON object given as text; empty for no text or anything else.
plat::Dictionary objectOfText(const std::string& text) {
    if (text.empty()) return {};
    auto parsed = plat::Json::parse(text);
    if (!parsed || !parsed->isDictionary()) return {};
    return parsed->asDictionary();
}

std::optional<std::string> downloadURL(const std::string& session, const std::optional<std::string>& dentryId,
                                       const std::optional<std::string>& path, std::int64_t size) {
    return CSDentry::getDownURLWithSession(session.empty() ? std::nullopt : std::optional<std::string>(session),
                                           dentryId.value_or(""), path.value_or(""), size);
}

plat::Result<plat::Dictionary> upload(const WFMCSJSBridge::UploadRequest& request,
                                      const WFMCSJSBridge::Progress& progress) {
    plat::Error error;
    auto entry = CSDentry::initWithDictionary(plat::Value(request.dentry), &error);
    if (!entry) return error;
    auto extend = std::make_shared<CSExtendUploadData>();
    extend->infoJson = objectOfText(request.infoJson);
    extend->metaJson = objectOfText(request.metaJson);
    auto uploaded = CSDentryUpload::uploadWithData(
        *entry, request.bytes, extend, request.session,
        [progress](std::uint64_t, std::int64_t sent, std::int64_t total) {
            if (progress) progress(sent, total);
        },
        &error);
    if (!uploaded) return error;
    return uploaded->JSONDictionary();
}

}  // namespace

void app_installContentServiceBridgeServices() {
    WFMCSJSBridge::Services services;
    services.downloadURL = downloadURL;
    services.upload = upload;
    services.avatarURL = [](std::int64_t uid, const std::string& realm, std::int64_t size) {
        return UCManager::getAvatarRealURLWithUid(
            static_cast<std::uint64_t>(uid), realm.empty() ? std::nullopt : std::optional<std::string>(realm), size);
    };
    WFMCSJSBridge::setServices(std::move(services));
}
