#include "TDWDataLayer/NSError+TDWHelper.h"
#include "TDWDataLayer/TDWErrorConstants.h"

std::shared_ptr<TDWExtraErrorInfo> tdw_KXPErrorInfo(const plat::Error& error) {
    const plat::Value& body = error.userInfo().get(TDWErrorResponseKey);
    if (auto info = body.asObjectOf<TDWExtraErrorInfo>()) return info;
    return TDWExtraErrorInfo::extraErrorInfoWithJSONDictionary(body);
}

std::string tdw_errorCode(const plat::Error& error) {
    if (auto info = tdw_KXPErrorInfo(error)) return info->code();
    return std::to_string(error.code());
}

bool tdw_isKXPError(const plat::Error& error) { return tdw_KXPErrorInfo(error) != nullptr; }

std::string tdw_localizedDescription(const plat::Error& error) {
    auto info = tdw_KXPErrorInfo(error);
    if (info && !info->message().empty()) return info->message();
    return error.localizedDescription();
}
