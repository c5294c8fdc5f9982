#pragma once
// Where the S3-compatible store and the content service's detour upload
// live, by S3 environment number: 0 the debug store with the beta content
// service, 1 the release store with the release content service, 2 the QA
// content service (store unchanged); other numbers change nothing. Both
// bases are none until a number is selected; each is a host (ending in "/")
// followed directly by the version segment "v0.1". Host values are
// deployment settings (setHosts).
//
// The two access objects name the store's object resource and the detour
// upload; the multipart upload itself sends to the addresses the content
// service hands out, not through them.
//
// Thread safety: the bases are guarded by a mutex.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWRestDao.h"
#include "plat/Object.h"

class CephS3Environment : public plat::Object {
public:
    struct Hosts {
        std::string debugStore = "https://s3-debug.content.kxp.example/";
        std::string releaseStore = "https://s3.content.kxp.example/";
        std::string betaContentService = "https://cs-beta.content.kxp.example/";
        std::string releaseContentService = "https://cs.content.kxp.example/";
        std::string qaContentService = "https://cs-devqa.content.kxp.example/";
    };

    std::string className() const override { return "CephS3Environment"; }
    static std::shared_ptr<CephS3Environment> shareInstance();

    void setCephS3ServiceEnvironment(std::int32_t environment);
    std::optional<std::string> storeBase() const;
    std::optional<std::string> detourBase() const;
    /// The deployment's hosts; the bases already selected stay.
    void setHosts(Hosts hosts);
    /// Back to no bases and the shipped hosts (tests).
    void reset();

private:
    mutable std::mutex mutex_;
    Hosts hosts_;
    std::optional<std::string> storeBase_;
    std::optional<std::string> detourBase_;
};

/// "%@/${bucketname}/${objectname}" of the store base.
class CephS3UploadDao : public TDWRestDao {
public:
    std::string className() const override { return "CephS3UploadDao"; }
    std::string resourceURI() const override;
};

/// "%@/upload?session=${session}&direct=${direct}" of the detour base.
class CephS3detourUploadDao : public TDWRestDao {
public:
    std::string className() const override { return "CephS3detourUploadDao"; }
    std::string resourceURI() const override;
};
