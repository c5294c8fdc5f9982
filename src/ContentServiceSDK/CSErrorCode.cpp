#include "ContentServiceSDK/CSErrorCode.h"

#include "CSObjectSDK/CSObjectErrorCode.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/Json.h"

std::optional<plat::Error> CSParameterError(plat::Error* error) {
    if (error == nullptr) return std::nullopt;
    plat::Dictionary info;
    info.set(plat::kLocalizedDescriptionKey, plat::Value(CSParameterErrorDescription));
    *error = plat::Error(CSErrorDomain, 0, info);
    return *error;
}

plat::Error CSErrorCode::getTDWErrorWithMUPDownloadError(const plat::Error& error) {
    return CSObjectErrorCode::getTDWErrorWithMUPDownloadError(error);
}
