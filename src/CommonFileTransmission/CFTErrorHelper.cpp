#include "CommonFileTransmission/CFTErrorHelper.h"

#include <array>
#include <string>
#include <string_view>

#include "TDWDataLayer/NSError+TDWHelper.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/URLError.h"

namespace {

std::string serverCode(const plat::Error& error) {
    const auto info = tdw_KXPErrorInfo(error);
    return info ? info->code() : std::string();
}

bool isURLError(const plat::Error& error, std::initializer_list<long> codes) {
    if (error.domain() != plat::kURLErrorDomain) return false;
    for (const long code : codes) {
        if (error.code() == code) return true;
    }
    return false;
}

}  // namespace

bool CFTErrorHelper::isSessionError(const plat::Error& error) {
    static constexpr std::array<std::string_view, 6> kCodes = {"CS/SESSION_NOT_FOUND", "CS/SESSION_EXPIRED",
                                                               "CS/SESSION_FORBIDDEN", "CS/SERVICE_FORBIDDEN",
                                                               "CS/DOMAIN_FORBIDDEN",  "CS/REQUIRE_SESSION"};
    const std::string code = serverCode(error);
    if (code.empty()) return false;
    for (const auto candidate : kCodes) {
        if (code == candidate) return true;
    }
    return false;
}

bool CFTErrorHelper::isTokenError(const plat::Error& error) {
    static constexpr std::array<std::string_view, 4> kSuffixes = {"UNAUTHORIZED", "AUTH_TOKEN_EXPIRED",
                                                                  "AUTH_INVALID_TOKEN", "AUTH_INVALID_TIMESTAMP"};
    const std::string code = serverCode(error);
    for (const auto suffix : kSuffixes) {
        if (code.size() >= suffix.size() && code.compare(code.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return true;
        }
    }
    return false;
}

bool CFTErrorHelper::isTimeOutError(const plat::Error& error) { return isURLError(error, {plat::URLErrorTimedOut}); }

bool CFTErrorHelper::isNetworkBrokenError(const plat::Error& error) {
    return isURLError(
        error, {plat::URLErrorCannotFindHost, plat::URLErrorCannotConnectToHost, plat::URLErrorNetworkConnectionLost,
                plat::URLErrorDNSLookupFailed, plat::URLErrorNotConnectedToInternet});
}

plat::Error CFTErrorHelper::paramError() { return plat::Error::make(CommonDowdloaderErrorDomain, 0, "参数错误！"); }
