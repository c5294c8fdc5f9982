// Downloads of file entries: addresses, plain and resource downloads, the
// resumable download by file identifier, the file downloads and the
// fail-over downloads along the service's host lists (CSDownloadWalk).

#include <charconv>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSDownLoad.h"
#include "ContentServiceSDK/CSDownloadWalk.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/URLRequest.h"

namespace walk = CSDownloadWalk;

namespace {

bool hasTarget(const std::string& localURI, const std::string& dentryId, const std::string& path) {
    return !localURI.empty() && !(dentryId.empty() && path.empty());
}

}  // namespace

std::optional<std::string> CSDentry::getDownURLWithSession(const std::optional<std::string>& session,
                                                           const std::string& dentryId, const std::string& path,
                                                           std::int64_t size) {
    if (dentryId.empty() && path.empty()) {
        MUPLogError("参数错误， dentryId与path必须二选一");
        return std::nullopt;
    }
    const auto base = CSEnvironment::currentDownURL();
    if (!base) return std::nullopt;
    return walk::downloadAddress(*base, walk::query(session, dentryId, path, size));
}

std::optional<std::string> CSDentry::getResourceURLWithSession(const std::optional<std::string>& session,
                                                               const std::string& path, std::int64_t size) {
    if (path.empty()) {
        MUPLogError("参数错误, path为必选");
        return std::nullopt;
    }
    const auto base = CSEnvironment::currentDownURL();
    if (!base) return std::nullopt;
    plat::Dictionary query;
    if (size != 0) query.set("size", plat::Value(size));
    if (session && !session->empty()) query.set("session", plat::Value(*session));
    return walk::staticAddress(*base, std::string(), path, query);
}

std::optional<std::string> CSDentry::getRealURLWithSession(const std::optional<std::string>& session,
                                                           const std::string& dentryId, const std::string& path,
                                                           std::int64_t size, const std::string& ext) {
    if (dentryId.empty() && path.empty()) {
        MUPLogError("参数错误， dentryId与path必须二选一");
        return std::nullopt;
    }
    const auto base = CSEnvironment::currentAPIURL();
    if (!base) return std::nullopt;
    plat::Dictionary query = walk::query(session, dentryId, path, size);
    if (!ext.empty()) query.set("ext", plat::Value(ext));
    return walk::address(*base, "realUrl", query);
}

std::optional<plat::Value> CSDentry::getDownURLsWithSession(const std::optional<std::string>& session,
                                                            const std::string&, const std::string&, std::int64_t) {
    if (!CSEnvironment::hasDownloadHostTable()) return std::nullopt;
    return CSEnvironment::directory().downloadHostTable()[session ? "private" : "public"];
}

std::string CSDentry::getExtStringFromType(std::int64_t type) { return walk::extString(type); }

std::shared_ptr<MUPDownloadRequestOperation> CSDentry::download(const std::optional<std::string>& session,
                                                                const std::string& localURI,
                                                                const std::string& dentryId, const std::string& path,
                                                                std::int64_t size, PlainProgress progress,
                                                                DownloadResult callBack) {
    return CSDownLoad::download(session, localURI, dentryId, path, size, walk::kNoExt, std::string(),
                                std::move(progress), std::move(callBack));
}

void CSDentry::download(const std::optional<std::string>& session, const std::string& localURI,
                        const std::string& dentryId, const std::string& path, std::int64_t size,
                        DownloadResult callBack) {
    download(session, localURI, dentryId, path, size, PlainProgress(), std::move(callBack));
}

void CSDentry::download(const std::optional<std::string>& session, const std::string& localURI,
                        const std::string& dentryId, const std::string& path, std::int64_t size, std::int64_t ext,
                        DownloadResult callBack) {
    CSDownLoad::download(session, localURI, dentryId, path, size, ext, std::string(), PlainProgress(),
                         std::move(callBack));
}

void CSDentry::resource(const std::optional<std::string>& session, const std::string& localURI, const std::string& path,
                        std::int64_t size, DownloadResult callBack) {
    CSDownLoad::resource(session, localURI, path, size, walk::kNoExt, std::string(), std::move(callBack));
}

void CSDentry::resource(const std::optional<std::string>& session, const std::string& localURI, const std::string& path,
                        std::int64_t size, std::int64_t ext, DownloadResult callBack) {
    CSDownLoad::resource(session, localURI, path, size, ext, std::string(), std::move(callBack));
}

std::shared_ptr<MUPDownloadRequestOperation> CSDentry::download(const std::string& url, const std::string& localURI,
                                                                const std::optional<std::string>& fileIdentifier,
                                                                bool shouldAutoStart,
                                                                MUPDownloadRequestOperation::ProgressBlock progress,
                                                                DownloadResult callBack) {
    if (url.empty() || localURI.empty()) {
        walk::refuse(callBack);
        return nullptr;
    }
    auto op = MUPDownloadRequestOperation::initWithRequest(plat::URLRequest(url), fileIdentifier, localURI, true);
    if (!op) {
        walk::refuse(callBack);
        return nullptr;
    }
    op->setShouldOverwrite(true);
    if (progress) op->setProgressiveDownloadProgressBlock(std::move(progress));
    op->setCompletionBlockWithSuccess(
        [callBack](const std::shared_ptr<MUPDownloadRequestOperation>&, const plat::Value&) {
            if (callBack) callBack(true, std::nullopt);
        },
        [callBack](const std::shared_ptr<MUPDownloadRequestOperation>&, const plat::Error& error) {
            if (callBack) callBack(false, CSErrorCode::getTDWErrorWithMUPDownloadError(error));
        });
    if (shouldAutoStart) op->start();
    return op;
}

void CSDentry::downloadFile(const std::string& dentryId, const std::string& path, const std::string& localPath,
                            std::int64_t size, bool attachment, const std::string& name, std::int64_t ext,
                            const std::optional<std::string>& session, const std::optional<std::string>& serviceName,
                            std::int64_t /*fileSize*/, std::int64_t direct, PlainProgress progress,
                            DownloadResult callBack) {
    if (localPath.empty() || (dentryId.empty() && path.empty())) return walk::refuse(callBack);
    plat::Dictionary query = walk::query(session, dentryId, path, size, ext);
    if (!name.empty()) query.set("name", plat::Value(name));
    if (attachment) query.set("attachment", plat::Value(std::int64_t{1}));
    if (serviceName) query.set("serviceName", plat::Value(*serviceName));
    query.set("direct", plat::Value(direct));
    downloadFile(query, localPath, path, 0, false, direct, session, serviceName, std::move(progress),
                 std::move(callBack));
}

void CSDentry::downloadResource(const std::string& path, const std::string& localPath, std::int64_t size,
                                bool attachment, const std::string& name, const std::string& serviceName,
                                std::int64_t ext, const std::optional<std::string>& session,
                                const std::string& fileSize, std::int64_t direct, PlainProgress progress,
                                DownloadResult callBack) {
    resource(path, localPath, attachment, name, serviceName, ext, size, session, fileSize, direct, std::move(progress),
             std::move(callBack));
}

void CSDentry::resource(const std::string& path, const std::string& localURI, bool attachment, const std::string& name,
                        const std::string& serviceName, std::int64_t ext, std::int64_t size,
                        const std::optional<std::string>& session, const std::string& fileSize, std::int64_t direct,
                        PlainProgress progress, DownloadResult callBack) {
    if (localURI.empty() || path.empty()) return walk::refuse(callBack);
    plat::Dictionary query;
    if (attachment) query.set("attachment", plat::Value(std::int64_t{1}));
    if (!name.empty()) query.set("name", plat::Value(name));
    if (ext != walk::kNoExt) query.set("ext", plat::Value(walk::extString(ext)));
    if (size != 0) query.set("size", plat::Value(size));
    if (!fileSize.empty()) {
        std::int64_t bytes = 0;
        std::from_chars(fileSize.data(), fileSize.data() + fileSize.size(), bytes);
        query.set("fileSize", plat::Value(bytes));
    }
    if (!serviceName.empty()) query.set("serviceName", plat::Value(serviceName));
    query.set("direct", plat::Value(direct));
    downloadFile(query, localURI, path, 0, true, direct, session,
                 serviceName.empty() ? std::nullopt : std::optional<std::string>(serviceName), std::move(progress),
                 std::move(callBack));
}

void CSDentry::downloadFile(const plat::Dictionary& query, const std::string& localPath, const std::string& path,
                            std::int32_t index, bool isStatic, std::int64_t direct,
                            const std::optional<std::string>& session, const std::optional<std::string>& serviceName,
                            PlainProgress progress, DownloadResult callBack) {
    CSDownLoad::detourDownloadFile(session, query, false, localPath, path, index, isStatic, direct, serviceName,
                                   std::move(progress), std::move(callBack));
}

std::shared_ptr<CSDownloadIdentity> CSDentry::failoverDownload(const std::optional<std::string>& session,
                                                               const std::string& localURI, const std::string& path,
                                                               std::int64_t size, PlainProgress progress,
                                                               DownloadResult callBack) const {
    return download(session, localURI, path, size, 0, std::make_shared<CSDownloadIdentity>(), std::move(progress),
                    std::move(callBack));
}

namespace {

/// The entry's fail-over plan: host i with "download" and the entry's query.
std::shared_ptr<walk::Plan> entryPlan(const std::optional<std::string>& session, const std::string& dentryId,
                                      const std::string& path, std::int64_t size, const std::string& localURI,
                                      const std::shared_ptr<CSDownloadIdentity>& identity,
                                      CSDentry::DownloadResult callBack) {
    auto plan = std::make_shared<walk::Plan>();
    plan->query = walk::query(session, dentryId, path, size);
    plan->address = walk::hostDownloadAddress(plan->query, session.has_value());
    plan->localPath = localURI;
    plan->session = session;
    plan->identity = identity;
    plan->result = std::move(callBack);
    return plan;
}

}  // namespace

std::shared_ptr<CSDownloadIdentity> CSDentry::download(const std::optional<std::string>& session,
                                                       const std::string& localURI, const std::string& path,
                                                       std::int64_t size, std::uint64_t index,
                                                       const std::shared_ptr<CSDownloadIdentity>& operation,
                                                       PlainProgress progress, DownloadResult callBack) const {
    if (!hasTarget(localURI, dentryId, path) || !operation) {
        walk::refuse(callBack);
        return nullptr;
    }
    auto plan = entryPlan(session, dentryId, path, size, localURI, operation, std::move(callBack));
    plan->progress = std::move(progress);
    plan->tempPathLine = "临时路径---%@";
    plan->deleteFailureLine = "删除失败---error=%@---临时路径=%@";
    if (!walk::attempt(plan, index)) return nullptr;
    return operation;
}

std::shared_ptr<CSDownloadIdentity> CSDentry::failoverDownload(
    const std::optional<std::string>& session, const std::string& localURI, const std::string& path, std::int64_t size,
    const std::optional<std::string>& fileIdentifier, bool shouldAutoStart,
    MUPDownloadRequestOperation::ProgressBlock progress, DownloadResult callBack) const {
    return failoverDownload(session, localURI, path, size, fileIdentifier, shouldAutoStart, 0,
                            std::make_shared<CSDownloadIdentity>(), std::move(progress), std::move(callBack));
}

std::shared_ptr<CSDownloadIdentity> CSDentry::failoverDownload(
    const std::optional<std::string>& session, const std::string& localURI, const std::string& path, std::int64_t size,
    const std::optional<std::string>& fileIdentifier, bool shouldAutoStart, std::uint64_t index,
    const std::shared_ptr<CSDownloadIdentity>& operation, MUPDownloadRequestOperation::ProgressBlock progress,
    DownloadResult callBack) const {
    if (!hasTarget(localURI, dentryId, path) || !operation) {
        walk::refuse(callBack);
        return nullptr;
    }
    auto plan = entryPlan(session, dentryId, path, size, localURI, operation, std::move(callBack));
    plan->fileIdentifier = fileIdentifier;
    plan->resumable = true;
    plan->progressive = std::move(progress);
    plan->shouldAutoStart = shouldAutoStart;
    if (!walk::attempt(plan, index)) return nullptr;
    return operation;
}
