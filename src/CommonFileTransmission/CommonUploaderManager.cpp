#include "CommonFileTransmission/CommonUploaderManager.h"

#include "CommonFileTransmission/CFTContentSeviceUploadHelper.h"
#include "CommonFileTransmission/CFTErrorHelper.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSUploadContent.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/URLError.h"

namespace {

/// The error of an upload that ended without an entry and without an error.
plat::Error noEntryError() { return plat::Error::make(CSErrorDomain, 0, "The upload created no entry."); }

}  // namespace

std::shared_ptr<CommonUploaderManager> CommonUploaderManager::initWithUserId(std::uint64_t userId) {
    return std::make_shared<CommonUploaderManager>(userId);
}

bool CommonUploaderManager::isTryQuickUploadError(const std::optional<plat::Error>& error) {
    return error && !CFTErrorHelper::isSessionError(*error) && !CFTErrorHelper::isTokenError(*error);
}

void CommonUploaderManager::uploadErrorWithTryTimes(std::int64_t tryTimes, const std::optional<plat::Error>&,
                                                    const std::optional<plat::Error>& currentError) const {
    if (tryTimes <= 0) return;
    std::string url;
    if (currentError) {
        if (const auto* text = currentError->userInfo().get(plat::kURLErrorFailingURLErrorKey).getString()) url = *text;
    }
    CFTContentSeviceUploadHelper::sharedInstance()->uploadLogWithTryTimes(tryTimes, url, currentError);
}

std::shared_ptr<CSDentry> CommonUploaderManager::uploadWithSession(
    const std::string& session, const std::string& parentId, const std::string& parentPath,
    const std::optional<std::string>& localPath, const plat::Data* localData, const std::string& name,
    const std::string& otherName, std::uint32_t scope, const std::shared_ptr<CSExtendUploadData>& extendUploadData,
    const SessionRefreshBlock& sessionRefreshBlock, const UploadProgressBlock& uploadProgressBlock,
    plat::Error* error) {
    return uploadWithSession(session, parentId, parentPath, name, otherName, scope, std::nullopt, 0, localPath,
                             localData, extendUploadData, sessionRefreshBlock, uploadProgressBlock, error);
}

std::shared_ptr<CSDentry> CommonUploaderManager::quickUploadWithMd5(
    const std::string& md5, const std::string& session, const std::string& parentId, const std::string& parentPath,
    const std::string& name, const std::string& otherName, std::uint32_t scope, std::uint32_t expireDays,
    const SessionRefreshBlock& sessionRefreshBlock, plat::Error* error) {
    return uploadWithSession(session, parentId, parentPath, name, otherName, scope, md5, expireDays, std::nullopt,
                             nullptr, nullptr, sessionRefreshBlock, nullptr, error);
}

std::shared_ptr<CSDentry> CommonUploaderManager::uploadWithSession(
    const std::string& sessionIn, const std::string& parentId, const std::string& parentPath, const std::string& name,
    const std::string& otherName, std::uint32_t scope, const std::optional<std::string>& md5In,
    std::uint32_t expireDays, const std::optional<std::string>& localPath, const plat::Data* localData,
    const std::shared_ptr<CSExtendUploadData>& extendUploadData, const SessionRefreshBlock& sessionRefreshBlock,
    const UploadProgressBlock& uploadProgressBlock, plat::Error* error) {
    CSDentry entry;
    entry.path = parentPath;
    entry.parentId = parentId;
    entry.name = name;
    entry.otherName = otherName;
    entry.scope = scope;

    const bool hasPath = localPath && !localPath->empty();
    const bool hasData = localData != nullptr;
    // The content at hand: the data when given, else the file (never read whole).
    std::optional<CSUploadContent> content;
    if (hasData) {
        content = CSUploadContent::fromData(std::make_shared<const plat::Data>(*localData));
    } else if (hasPath) {
        auto file = CSUploadContent::fromFile(*localPath);
        if (!file) {
            if (error) *error = file.error();
            return nullptr;
        }
        content = file.value();
    }

    std::optional<std::string> pendingMd5 = md5In && !md5In->empty() ? md5In : std::nullopt;
    if (!pendingMd5) {
        if (!content) return nullptr;  // nothing to upload
        auto source = hasPath ? CSUploadContent::fromFile(*localPath) : plat::Result<CSUploadContent>(*content);
        auto digest = source ? source.value().md5Hex() : plat::Result<std::string>(source.error());
        if (!digest) {
            if (error) *error = digest.error();
            return nullptr;
        }
        pendingMd5 = digest.value();
    }

    const std::int64_t count = maxRetryTimes();
    if (count < 0) return nullptr;
    std::string session = sessionIn;
    std::optional<plat::Error> previous;
    for (std::int64_t attempt = 0;; ++attempt) {
        std::shared_ptr<CSDentry> created;
        std::optional<plat::Error> failure;
        if (pendingMd5) {
            plat::Error quickError;
            created = CSDentryUpload::quickUploadByMd5(entry, *pendingMd5, session, expireDays, &quickError);
            if (!created) {
                failure = quickError.domain().empty() ? noEntryError() : quickError;
                if (isTryQuickUploadError(failure) && content) {
                    pendingMd5.reset();
                    failure.reset();
                }
            }
        }
        if (!created && !failure) {
            auto extend = extendUploadData ? extendUploadData : std::make_shared<CSExtendUploadData>();
            if (extend->chunks == 0 && content->length() / kChunkUnit >= 1) {
                extend->chunks = static_cast<std::uint32_t>(content->length() / kChunkUnit);
                MUPLogInfo("[common uploader]分块数量:%d", static_cast<int>(extend->chunks));
            }
            if (extend->chunks != 0) {
                entry.inode = std::make_shared<CSInode>();
                entry.inode->size = content->length();
            }
            plat::Error uploadError;
            created = extend->chunks != 0 ? CSDentryUpload::retryUploadContent(entry, *content, extend, session, 0,
                                                                               uploadProgressBlock, &uploadError)
                                          : CSDentryUpload::uploadContent(entry, *content, extend, session,
                                                                          uploadProgressBlock, &uploadError);
            pendingMd5.reset();
            if (!created) failure = uploadError.domain().empty() ? noEntryError() : uploadError;
        }
        if (created) {
            uploadErrorWithTryTimes(attempt, previous, std::nullopt);
            return created;
        }
        if (CFTErrorHelper::isSessionError(*failure) && sessionRefreshBlock) {
            session = sessionRefreshBlock(session, *failure);
        } else if (!CFTErrorHelper::isTokenError(*failure)) {
            if (error) *error = *failure;
            uploadErrorWithTryTimes(attempt, previous, failure);
            return nullptr;
        }
        if (attempt == count) {
            uploadErrorWithTryTimes(count, previous, failure);
            if (error) *error = *failure;
            return nullptr;
        }
        previous = failure;
    }
}
