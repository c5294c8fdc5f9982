#pragma once
// The error conversion of the content service's clients: an error of the
// HTTP client whose failed answer held a JSON body that maps to
// TDWExtraErrorInfo gets that model under "com.qj.kxp.kiv.error.response"
// (same domain and code); any other error passes unchanged. The main
// client's CSErrorCode and the S3 store's CephS3Error answer the same.
//
// Thread safety: stateless.

#include "plat/Error.h"

class CSObjectErrorCode {
public:
    CSObjectErrorCode() = delete;
    static plat::Error getTDWErrorWithMUPDownloadError(const plat::Error& error);
};

/// The S3 store's name for the same conversion.
class CephS3Error {
public:
    CephS3Error() = delete;
    static plat::Error getTDWErrorWithMUPDownloadError(const plat::Error& error) {
        return CSObjectErrorCode::getTDWErrorWithMUPDownloadError(error);
    }
};
