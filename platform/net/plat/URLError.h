#pragma once
// Errors of the URL loading system: one domain, the codes callers test for,
// and the user-info keys that carry the failing address.

#include <string>
#include <string_view>

#include "plat/Error.h"

namespace plat {

// kURLErrorDomain and kURLErrorFailingURLStringKey come with plat/Error.h.
inline constexpr const char* kURLErrorFailingURLErrorKey = "NSErrorFailingURLKey";

enum URLErrorCode : long {
    URLErrorUnknown = -1,
    URLErrorCancelled = -999,
    URLErrorBadURL = -1000,
    URLErrorTimedOut = -1001,
    URLErrorUnsupportedURL = -1002,
    URLErrorCannotFindHost = -1003,
    URLErrorCannotConnectToHost = -1004,
    URLErrorNetworkConnectionLost = -1005,
    URLErrorDNSLookupFailed = -1006,
    URLErrorHTTPTooManyRedirects = -1007,
    URLErrorResourceUnavailable = -1008,
    URLErrorNotConnectedToInternet = -1009,
    URLErrorRedirectToNonExistentLocation = -1010,
    URLErrorBadServerResponse = -1011,
    URLErrorUserCancelledAuthentication = -1012,
    URLErrorUserAuthenticationRequired = -1013,
    URLErrorZeroByteResource = -1014,
    URLErrorCannotDecodeRawData = -1015,
    URLErrorCannotDecodeContentData = -1016,
    URLErrorCannotParseResponse = -1017,
    URLErrorSecureConnectionFailed = -1200,
    URLErrorServerCertificateUntrusted = -1202,
    URLErrorCannotOpenFile = -3000,
};

/// Builds an error of kURLErrorDomain whose user info names the failing URL
/// (both as text keys) and carries `description` as the localized description.
Error makeURLError(long code, std::string_view failingURL, std::string_view description = {});

/// True for the loading system's cancellation (domain NSURLErrorDomain, -999).
bool isURLCancellation(const Error& error);

}  // namespace plat
