#pragma once
// The detour upload of a local file: the storage description of the named
// service decides which platform adapter sends the bytes straight to the
// storage platform (only S3-compatible stores have one).
//
// Synchronous: blocks the caller (never the main thread).

#include <memory>
#include <string>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSServiceConfig.h"
#include "ContentServiceSDK/S3PlatformAdapter.h"
#include "plat/Error.h"
#include "plat/Value.h"

/// Chooses the adapter of a storage platform.
class PlatformAdapterBuilder {
public:
    PlatformAdapterBuilder() = delete;
    /// A new S3 adapter for "s3" or no platform; null for any other platform.
    static std::shared_ptr<S3PlatformAdapter> platerformBuilder(const std::string& platform);
};

class CSDetourUpload {
public:
    CSDetourUpload() = delete;

    /// The storage description of a service, read from upload host 0
    /// (without session); the request's error goes to `error`.
    static std::shared_ptr<CSServiceConfig> reqServiceInfo(const std::string& serviceName, plat::Error* error);

    /// Uploads `localPath` as `entry` with direct mode 1 (the detour). A
    /// missing file answers null and leaves `error` untouched; missing
    /// arguments or another direct mode give the parameter error; a platform
    /// without an adapter answers null without an error.
    static std::shared_ptr<CSDentry> detourUpload(const CSDentry& entry, const std::string& localPath,
                                                  const plat::Dictionary& extendUploadData,
                                                  const std::string& session, const std::string& serviceName,
                                                  bool https, int direct, plat::Error* error);
};
