#pragma once
// Classes of transfer failures that the retry policy tells apart: session
// and token errors (by the server's error code), time-outs and broken
// networks (by the URL-loading error code).
//
// Stateless and thread safe.

#include "plat/Error.h"

inline constexpr const char* CommonDowdloaderErrorDomain = "CommonDowdloaderErrorDomain";

class CFTErrorHelper {
public:
    CFTErrorHelper() = delete;
    static bool isSessionError(const plat::Error& error);
    static bool isTokenError(const plat::Error& error);
    static bool isTimeOutError(const plat::Error& error);
    static bool isNetworkBrokenError(const plat::Error& error);
    /// "CommonDowdloaderErrorDomain", 0, "参数错误！".
    static plat::Error paramError();
};
