#include "CSObjectSDK/CephS3Environment.h"

namespace {

constexpr const char* kVersion = "v0.1";

std::string filled(const char* templ, const std::optional<std::string>& base) {
    if (!base) return {};
    std::string out = templ;
    out.replace(out.find("%@"), 2, *base);
    return out;
}

}  // namespace

std::shared_ptr<CephS3Environment> CephS3Environment::shareInstance() {
    static const auto instance = std::make_shared<CephS3Environment>();
    return instance;
}

void CephS3Environment::setCephS3ServiceEnvironment(std::int32_t environment) {
    std::lock_guard lock(mutex_);
    switch (environment) {
        case 0:
            storeBase_ = hosts_.debugStore + kVersion;
            detourBase_ = hosts_.betaContentService + kVersion;
            break;
        case 1:
            storeBase_ = hosts_.releaseStore + kVersion;
            detourBase_ = hosts_.releaseContentService + kVersion;
            break;
        case 2: detourBase_ = hosts_.qaContentService + kVersion; break;
        default: break;
    }
}

std::optional<std::string> CephS3Environment::storeBase() const {
    std::lock_guard lock(mutex_);
    return storeBase_;
}

std::optional<std::string> CephS3Environment::detourBase() const {
    std::lock_guard lock(mutex_);
    return detourBase_;
}

void CephS3Environment::setHosts(Hosts hosts) {
    std::lock_guard lock(mutex_);
    hosts_ = std::move(hosts);
}

void CephS3Environment::reset() {
    std::lock_guard lock(mutex_);
    hosts_ = Hosts{};
    storeBase_.reset();
    detourBase_.reset();
}

std::string CephS3UploadDao::resourceURI() const {
    return filled("%@/${bucketname}/${objectname}", CephS3Environment::shareInstance()->storeBase());
}

std::string CephS3detourUploadDao::resourceURI() const {
    return filled("%@/upload?session=${session}&direct=${direct}", CephS3Environment::shareInstance()->detourBase());
}
