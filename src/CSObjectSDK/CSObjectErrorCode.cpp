#include "CSObjectSDK/CSObjectErrorCode.h"

#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/Json.h"

plat::Error CSObjectErrorCode::getTDWErrorWithMUPDownloadError(const plat::Error& error) {
    const plat::Value body = error.userInfo().get(plat::kResponseSerializationErrorDataKey);
    std::string text;
    if (const auto* data = body.getData()) {
        text = plat::stringFromData(*data);
    } else if (const auto* str = body.getString()) {
        text = *str;
    } else {
        return error;
    }
    auto parsed = plat::Json::parse(text);
    if (!parsed.ok()) return error;
    auto info = TDWExtraErrorInfo::extraErrorInfoWithJSONDictionary(parsed.value());
    if (!info) return error;
    plat::Dictionary userInfo = error.userInfo();
    userInfo.set(TDWErrorResponseKey, plat::Value(std::static_pointer_cast<plat::Object>(info)));
    return plat::Error(error.domain(), error.code(), userInfo);
}
