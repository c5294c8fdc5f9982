#pragma once
// The storage behind a named service, as the service describes it, and its
// read through the cached access object CSUploadServiceDao: the one reader
// of storage descriptions (the detour upload uses it too). Descriptions are
// kept per service name in the data layer's store for the signed-in user
// and read again once stale (the definition's expiry); a failed read is
// never kept.
//
// Thread safety: a value object used by one thread at a time; the read is
// blocking (call it off the main thread) and may run on any thread.

#include <memory>
#include <string>

#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

class CSServiceConfig : public plat::Object {
public:
    std::string className() const override { return "CSServiceConfig"; }
    static std::shared_ptr<CSServiceConfig> modelFromJSON(const plat::Value& json);
    plat::Dictionary JSONDictionary() const;
    /// The storage description of `serviceName` (from the cache while fresh);
    /// null with the parameter error for an empty name, or with the data
    /// layer's error when the read fails.
    static std::shared_ptr<CSServiceConfig> reqServiceInfo(const std::string& serviceName, plat::Error* error);

    std::string name;        ///< "name"
    std::string host;        ///< "host"
    std::string platform;    ///< "platform"; "s3" selects the S3-compatible adapter
    std::string bucketName;  ///< "bucket_name"
    std::string router;      ///< never read from or written to JSON
};
