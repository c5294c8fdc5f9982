#include "ContentServiceSDK/CSDownLoad.h"

#include "ContentServiceSDK/CSEnvironment.h"

namespace walk = CSDownloadWalk;

namespace {

bool hasTarget(const std::string& localURI, const std::string& dentryId, const std::string& path) {
    return !localURI.empty() && !(dentryId.empty() && path.empty());
}

/// The fail-over progress block from the plain one: bytes of the whole file.
MUPDownloadRequestOperation::ProgressBlock wholeFile(CSDownLoad::Progress progress) {
    if (!progress) return nullptr;
    return
        [progress](const std::shared_ptr<MUPDownloadRequestOperation>&, std::uint64_t bytes, std::int64_t, std::int64_t,
                   std::int64_t fileRead, std::int64_t fileExpected) { progress(bytes, fileRead, fileExpected); };
}

plat::Dictionary detourQuery(const CSDownLoad::Session& session, const std::string& dentryId, const std::string& path,
                             std::int64_t size, bool attachment, const std::string& name, std::int64_t ext,
                             const std::optional<std::string>& serviceName, std::int64_t direct) {
    plat::Dictionary query = walk::query(session, dentryId, path, size, ext);
    if (!name.empty()) query.set("name", plat::Value(name));
    if (attachment) query.set("attachment", plat::Value(std::int64_t{1}));
    if (serviceName) query.set("serviceName", plat::Value(*serviceName));
    query.set("direct", plat::Value(direct));
    return query;
}

bool detourArgumentsHold(const std::string& dentryId, const std::string& path, const std::string& localPath) {
    return !localPath.empty() && (!dentryId.empty() || !path.empty());
}

}  // namespace

std::string CSDownLoad::getExtStringFromType(std::int64_t type) { return walk::extString(type); }

void CSDownLoad::download(const Session& session, const std::string& localURI, const std::string& dentryId,
                          const std::string& path, std::int64_t size, const std::string& version,
                          Result callBackBlock) {
    download(session, localURI, dentryId, path, size, kNoExt, version, Progress(), std::move(callBackBlock));
}

void CSDownLoad::download(const Session& session, const std::string& localURI, const std::string& dentryId,
                          const std::string& path, std::int64_t size, std::int64_t ext, const std::string& version,
                          Result callBackBlock) {
    download(session, localURI, dentryId, path, size, ext, version, Progress(), std::move(callBackBlock));
}

std::shared_ptr<MUPDownloadRequestOperation> CSDownLoad::download(const Session& session, const std::string& localURI,
                                                                  const std::string& dentryId, const std::string& path,
                                                                  std::int64_t size, const std::string& version,
                                                                  Progress progress, Result callBackBlock) {
    return download(session, localURI, dentryId, path, size, kNoExt, version, std::move(progress),
                    std::move(callBackBlock));
}

std::shared_ptr<MUPDownloadRequestOperation> CSDownLoad::download(const Session& session, const std::string& localURI,
                                                                  const std::string& dentryId, const std::string& path,
                                                                  std::int64_t size, std::int64_t ext,
                                                                  const std::string& version, Progress progress,
                                                                  Result callBackBlock) {
    const auto base = CSEnvironment::currentDownURL();
    if (!hasTarget(localURI, dentryId, path) || !base) {
        walk::refuse(callBackBlock);
        return nullptr;
    }
    const plat::Dictionary query = walk::query(session, dentryId, path, size, ext, version);
    return walk::plain(walk::downloadAddress(*base, query), query, localURI, std::move(progress),
                       std::move(callBackBlock));
}

void CSDownLoad::resource(const Session& session, const std::string& localURI, const std::string& path,
                          std::int64_t size, const std::string& version, Result callBackBlock) {
    resource(session, localURI, path, size, kNoExt, version, std::move(callBackBlock));
}

void CSDownLoad::resource(const Session& session, const std::string& localURI, const std::string& path,
                          std::int64_t size, std::int64_t ext, const std::string& version, Result callBackBlock) {
    const auto base = CSEnvironment::currentDownURL();
    if (localURI.empty() || path.empty() || !base) {
        walk::refuse(callBackBlock);
        return;
    }
    // The session travels in the address only.
    plat::Dictionary query = walk::query(std::nullopt, std::string(), path, size, ext, version);
    query.erase("path");
    walk::plain(walk::staticAddress(*base, session.value_or(""), path, query), query, localURI, Progress(),
                std::move(callBackBlock));
}

std::shared_ptr<CSDownloadIdentity> CSDownLoad::failoverDownload(const Session& session, const std::string& localURI,
                                                                 const std::string& dentryId, const std::string& path,
                                                                 std::int64_t size, const std::string& version,
                                                                 Progress progress, Result callBackBlock) {
    return failoverDownload(session, localURI, dentryId, path, size, std::nullopt, false, version, 0,
                            std::make_shared<CSDownloadIdentity>(), std::move(progress), std::move(callBackBlock));
}

std::shared_ptr<CSDownloadIdentity> CSDownLoad::failoverDownload(const Session& session, const std::string& localURI,
                                                                 const std::string& dentryId, const std::string& path,
                                                                 std::int64_t size, const std::string& version,
                                                                 const std::optional<std::string>& fileIdentifier,
                                                                 bool shouldAutoStart, Progress progress,
                                                                 Result callBackBlock) {
    return failoverDownload(session, localURI, dentryId, path, size, fileIdentifier, shouldAutoStart, version, 0,
                            std::make_shared<CSDownloadIdentity>(), std::move(progress), std::move(callBackBlock));
}

std::shared_ptr<CSDownloadIdentity> CSDownLoad::failoverDownload(
    const Session& session, const std::string& localURI, const std::string& dentryId, const std::string& path,
    std::int64_t size, const std::optional<std::string>& fileIdentifier, bool shouldAutoStart,
    const std::string& version, std::uint64_t index, const std::shared_ptr<CSDownloadIdentity>& operation,
    Progress progress, Result callBackBlock) {
    if (!hasTarget(localURI, dentryId, path) || !operation) {
        walk::refuse(callBackBlock);
        return nullptr;
    }
    auto plan = std::make_shared<walk::Plan>();
    plan->query = walk::query(session, dentryId, path, size, kNoExt, version);
    plan->address = walk::hostDownloadAddress(plan->query, session.has_value());
    plan->localPath = localURI;
    plan->fileIdentifier = fileIdentifier;
    plan->resumable = true;
    plan->progressive = wholeFile(std::move(progress));
    plan->session = session;
    plan->shouldAutoStart = shouldAutoStart;
    plan->identity = operation;
    plan->result = std::move(callBackBlock);
    if (!walk::attempt(plan, index)) return nullptr;
    return operation;
}

std::shared_ptr<CSDownloadIdentity> CSDownLoad::downloadByHttps(const Session& session, const std::string& localURI,
                                                                const std::string& dentryId, const std::string& path,
                                                                std::int64_t size, const std::string& version,
                                                                const std::optional<std::string>& fileIdentifier,
                                                                bool shouldAutoStart, Progress progress,
                                                                Result callBackBlock) {
    return download(session, true, localURI, dentryId, path, size, version, fileIdentifier, shouldAutoStart,
                    std::move(progress), std::move(callBackBlock));
}

std::shared_ptr<CSDownloadIdentity> CSDownLoad::download(
    const Session& session, bool requestByHttps, const std::string& localURI, const std::string& dentryId,
    const std::string& path, std::int64_t size, const std::string& version,
    const std::optional<std::string>& fileIdentifier, bool shouldAutoStart, Progress progress, Result callBackBlock) {
    return download(session, requestByHttps, localURI, dentryId, path, size, version, 0,
                    std::make_shared<CSDownloadIdentity>(), fileIdentifier, shouldAutoStart, std::move(progress),
                    std::move(callBackBlock));
}

std::shared_ptr<CSDownloadIdentity> CSDownLoad::download(
    const Session& session, bool requestByHttps, const std::string& localURI, const std::string& dentryId,
    const std::string& path, std::int64_t size, const std::string& version, std::int32_t index,
    const std::shared_ptr<CSDownloadIdentity>& operation, const std::optional<std::string>& fileIdentifier,
    bool shouldAutoStart, Progress progress, Result callBackBlock) {
    if (!hasTarget(localURI, dentryId, path) || !operation || index < 0) {
        walk::refuse(callBackBlock);
        return nullptr;
    }
    walk::ensureDownloadHosts(requestByHttps);
    return failoverDownload(session, localURI, dentryId, path, size, fileIdentifier, shouldAutoStart, version,
                            static_cast<std::uint64_t>(index), operation, std::move(progress),
                            std::move(callBackBlock));
}

void CSDownLoad::detourDownloadByHttps(const Session& session, const std::string& dentryId, const std::string& path,
                                       const std::string& localPath, std::int64_t size, bool attachment,
                                       const std::string& name, std::int64_t ext,
                                       const std::optional<std::string>& serviceName, std::int64_t /*fileSize*/,
                                       std::int64_t direct, Progress progress, Result callBackBlock) {
    if (!detourArgumentsHold(dentryId, path, localPath)) return walk::refuse(callBackBlock);
    detourDownloadFile(session, detourQuery(session, dentryId, path, size, attachment, name, ext, serviceName, direct),
                       true, localPath, path, 0, false, direct, serviceName, std::move(progress),
                       std::move(callBackBlock));
}

void CSDownLoad::detourDownloadResourceByHttps(const Session& session, const std::string& dentryId,
                                               const std::string& path, const std::string& localPath, std::int64_t size,
                                               bool attachment, const std::string& name, std::int64_t ext,
                                               const std::optional<std::string>& serviceName, std::int64_t /*fileSize*/,
                                               std::int64_t direct, Progress progress, Result callBackBlock) {
    if (!detourArgumentsHold(dentryId, path, localPath)) return walk::refuse(callBackBlock);
    detourDownloadFile(session, detourQuery(session, dentryId, path, size, attachment, name, ext, serviceName, direct),
                       true, localPath, path, 0, true, direct, serviceName, std::move(progress),
                       std::move(callBackBlock));
}

void CSDownLoad::detourDownloadFile(const Session& session, const plat::Dictionary& params, bool requestByHttps,
                                    const std::string& localPath, const std::string& path, std::int32_t index,
                                    bool isStatic, std::int64_t direct, const std::optional<std::string>& serviceName,
                                    Progress progress, Result callBackBlock) {
    if (localPath.empty() || index < 0 || (isStatic && path.empty())) return walk::refuse(callBackBlock);
    walk::ensureDownloadHosts(requestByHttps);
    auto plan = std::make_shared<walk::Plan>();
    plan->query = params;
    const bool hasSession = session.has_value();
    const std::string sessionText = session.value_or("");
    plan->address = [params, hasSession, sessionText, path, isStatic](std::uint64_t n) -> std::optional<std::string> {
        auto host = CSEnvironment::currentDownURLWithIndex(n, hasSession);
        if (!host) return std::nullopt;
        return isStatic ? walk::staticAddress(*host, sessionText, path, params) : walk::downloadAddress(*host, params);
    };
    plan->localPath = localPath;
    plan->resumable = true;
    plan->emptyAuthorization = true;
    plan->progress = std::move(progress);
    plan->session = session;
    plan->serviceName = serviceName;
    plan->direct = direct == 1;
    plan->recordBeforeResult = true;
    plan->tempPathLine = "tempPath=%@";
    plan->result = std::move(callBackBlock);
    walk::attempt(plan, static_cast<std::uint64_t>(index));
}
