#include "ContentServiceSDK/CSDetourUpload.h"

#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSServiceConfig.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/FileManager.h"

std::shared_ptr<S3PlatformAdapter> PlatformAdapterBuilder::platerformBuilder(const std::string& platform) {
    if (platform.empty() || platform == "s3") return S3PlatformAdapter::init();
    return nullptr;
}

std::shared_ptr<CSDentry> CSDetourUpload::uploadSwitch(const CSDentry& entry, const CSUploadContent* content,
                                                       const std::shared_ptr<CSExtendUploadData>& extend,
                                                       const std::string& session, const std::string& serviceName,
                                                       int direct, bool https, plat::Error* error) {
    if (!content || (direct != kDirectContentService && direct != kDirectStoragePlatform)) {
        CSParameterError(error);
        return nullptr;
    }
    if (direct == kDirectContentService)
        return CSDentryUpload::uploadContent(entry, *content, extend, session, {}, error);
    auto bytes = content->bytes();
    if (!bytes) {
        if (error) *error = bytes.error();
        return nullptr;
    }
    return detour(entry, bytes.value(), extend, session, serviceName, https, error);
}

std::shared_ptr<CSDentry> CSDetourUpload::detour(const CSDentry& entry, const plat::Data& content,
                                                 const std::shared_ptr<CSExtendUploadData>& extend,
                                                 const std::string& session, const std::string& serviceName, bool https,
                                                 plat::Error* error) {
    if (serviceName.empty() || session.empty() || content.empty() || (entry.path.empty() && entry.parentId.empty()) ||
        entry.name.empty()) {
        CSParameterError(error);
        return nullptr;
    }
    if (!CSEnvironment::currentUploadURLWithIndex(0, true)) {
        CSEnvironment::shareInstance()->setUploadHosts(CSEnvironment::reqContentServiceUploadHostWithHttps(https));
    }
    plat::Error configError;
    auto config = CSServiceConfig::reqServiceInfo(serviceName, &configError);
    if (!configError.domain().empty() && error) {
        *error = configError;
        return nullptr;
    }
    auto adapter = PlatformAdapterBuilder::platerformBuilder(config ? config->platform : std::string());
    if (!adapter) return nullptr;
    return adapter->detourUploadWithLocalFileData(content, entry, extend, session, error, serviceName);
}

std::shared_ptr<CSDentry> CSDetourUpload::detourUpload(const CSDentry& entry, const std::string& localPath,
                                                       const std::shared_ptr<CSExtendUploadData>& extend,
                                                       const std::string& session,
                                                       const CSDentryUpload::ProgressBlock& /*uploadProgressBlock*/,
                                                       const std::string& serviceName, bool isHttps, int direct,
                                                       plat::Error* error) {
    if (localPath.empty() || !plat::FileManager::exists(localPath)) {
        MUPLogError("该路径下文件不存在");
        return nullptr;
    }
    auto content = CSUploadContent::fromFile(localPath);
    return uploadSwitch(entry, content ? &content.value() : nullptr, extend, session, serviceName, direct, isHttps,
                        error);
}

std::shared_ptr<CSDentry> CSDetourUpload::detourUploadByHttps(const CSDentry& entry, const std::string& localPath,
                                                              const std::shared_ptr<CSExtendUploadData>& extend,
                                                              const std::string& session,
                                                              const CSDentryUpload::ProgressBlock& uploadProgressBlock,
                                                              const std::string& serviceName, int direct,
                                                              plat::Error* error) {
    return detourUpload(entry, localPath, extend, session, uploadProgressBlock, serviceName, true, direct, error);
}
