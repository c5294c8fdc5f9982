#pragma once
// The choice between the content service and the storage platform for one
// upload, and the detour itself: the storage description of the named
// service (CSServiceConfig::reqServiceInfo, cached per service name by its
// access object) decides which platform adapter sends the bytes straight to
// the storage platform (only S3-compatible stores have one).
//
// Direct modes: 0 sends the content through the content service in one
// request (no progress, the service name is not used); 1 runs the detour;
// any other mode is refused with the parameter error.
//
// Synchronous: every operation blocks the caller (never the main thread).
// Stateless apart from the environment's upload host list; safe from any
// thread.

#include <memory>
#include <string>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSDentryUpload.h"
#include "ContentServiceSDK/CSExtendUploadData.h"
#include "ContentServiceSDK/CSUploadContent.h"
#include "ContentServiceSDK/S3PlatformAdapter.h"
#include "plat/Error.h"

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

    /// Direct mode: through the content service.
    static constexpr int kDirectContentService = 0;
    /// Direct mode: straight to the storage platform.
    static constexpr int kDirectStoragePlatform = 1;

    /// The switch by direct mode over `content` (null: no content, which
    /// gives the parameter error). `https` applies to the detour's upload
    /// host fetch only.
    static std::shared_ptr<CSDentry> uploadSwitch(const CSDentry& entry, const CSUploadContent* content,
                                                  const std::shared_ptr<CSExtendUploadData>& extendUploadData,
                                                  const std::string& session, const std::string& serviceName,
                                                  int direct, bool https, plat::Error* error);

    /// Direct mode 1 over bytes in memory: needs the service name, the
    /// session, non-empty content, `path` or `parentId`, and `name` (else the
    /// parameter error). Fetches the upload hosts when none are known, reads
    /// the service's storage description and runs its platform's adapter. A
    /// failed description read ends with its error when `error` is given and
    /// otherwise goes on with the S3 adapter; a platform without an adapter
    /// answers null without an error.
    static std::shared_ptr<CSDentry> detour(const CSDentry& entry, const plat::Data& content,
                                            const std::shared_ptr<CSExtendUploadData>& extendUploadData,
                                            const std::string& session, const std::string& serviceName, bool https,
                                            plat::Error* error);

    /// The switch over the file at `localPath`. A missing file is logged
    /// ("该路径下文件不存在", error level) and answers null leaving `error`
    /// untouched. The progress block is never called (neither mode reports
    /// progress).
    static std::shared_ptr<CSDentry> detourUpload(const CSDentry& entry, const std::string& localPath,
                                                  const std::shared_ptr<CSExtendUploadData>& extendUploadData,
                                                  const std::string& session,
                                                  const CSDentryUpload::ProgressBlock& uploadProgressBlock,
                                                  const std::string& serviceName, bool isHttps, int direct,
                                                  plat::Error* error);
    /// The same with https.
    static std::shared_ptr<CSDentry> detourUploadByHttps(const CSDentry& entry, const std::string& localPath,
                                                         const std::shared_ptr<CSExtendUploadData>& extendUploadData,
                                                         const std::string& session,
                                                         const CSDentryUpload::ProgressBlock& uploadProgressBlock,
                                                         const std::string& serviceName, int direct,
                                                         plat::Error* error);
};
