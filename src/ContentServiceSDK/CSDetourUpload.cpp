#include "ContentServiceSDK/CSDetourUpload.h"

#include "ContentServiceSDK/CSAccessObjects.h"
#include "ContentServiceSDK/CSDentryService.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/FileManager.h"

namespace {

/// The storage description of a service on upload host 0.
class CSUploadServiceDao : public CSRestDao {
public:
    CSUploadServiceDao() : CSRestDao("CSUploadServiceDao", "%@/services/${serviceName}", Host::UploadHost0) {}
};

} // namespace

std::shared_ptr<S3PlatformAdapter> PlatformAdapterBuilder::platerformBuilder(const std::string& platform) {
    if (platform.empty() || platform == "s3") return S3PlatformAdapter::init();
    return nullptr;
}

std::shared_ptr<CSServiceConfig> CSDetourUpload::reqServiceInfo(const std::string& serviceName, plat::Error* error) {
    CSUploadServiceDao dao;
    const plat::Dictionary query{{"serviceName", serviceName}};
    CSDentryService::Call call{"GET", plat::Value(), plat::Value(query), true, false, std::nullopt, serviceName,
                               plat::Value(), plat::Value(query)};
    plat::Error local;
    const plat::Value answer = CSDentryService::perform(dao, call, &local);
    if (!local.domain().empty()) {
        MUPLogError("error=%@", local.localizedDescription());
        if (error) *error = local;
        return nullptr;
    }
    return CSServiceConfig::modelFromJSON(answer);
}

std::shared_ptr<CSDentry> CSDetourUpload::detourUpload(const CSDentry& entry, const std::string& localPath,
                                                       const plat::Dictionary& extend, const std::string& session,
                                                       const std::string& serviceName, bool https, int direct,
                                                       plat::Error* error) {
    if (!plat::FileManager::exists(localPath)) {
        MUPLogError("该路径下文件不存在");
        return nullptr;
    }
    auto content = plat::FileManager::readFile(localPath);
    if (!content || direct != 1 || serviceName.empty() || session.empty() || content->empty() ||
        (entry.path.empty() && entry.parentId.empty()) || entry.name.empty()) {
        CSParameterError(error);
        return nullptr;
    }
    if (!CSEnvironment::currentUploadURLWithIndex(0, true)) {
        CSEnvironment::shareInstance()->setUploadHosts(CSEnvironment::reqContentServiceUploadHostWithHttps(https));
    }
    plat::Error configError;
    auto config = reqServiceInfo(serviceName, &configError);
    if (!configError.domain().empty() && error) {
        *error = configError;
        return nullptr;
    }
    auto adapter = PlatformAdapterBuilder::platerformBuilder(config ? config->platform : std::string());
    if (!adapter) return nullptr;
    return adapter->detourUploadWithLocalFileData(content.value(), entry, extend, session, error);
}
