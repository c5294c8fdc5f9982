#include "ContentServiceSDK/CSDentryUpload.h"

#include "ContentServiceSDK/CSContentServiceManager.h"
#include "ContentServiceSDK/CSDentryService.h"
#include "ContentServiceSDK/CSDetourUpload.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSExceptionModel.h"
#include "ContentServiceSDK/CSTextHelpers.h"
#include "ContentServiceSDK/CSUploadRequest.h"
#include "TDWDataLayer/NSError+TDWHelper.h"

using plat::Dictionary;
using plat::Value;

namespace {

using Exchange = CSUploadRequest::Exchange;
using Outcome = CSUploadRequest::Outcome;

std::shared_ptr<CSDentry> finish(Outcome outcome, plat::Error* error) {
    if (!outcome.entry && outcome.error && error) *error = *outcome.error;
    return outcome.entry;
}

Outcome retryGeneral(const CSDentry& entry, const CSUploadContent& content, const Dictionary& fields,
                     const std::string& session, int index, const CSDentryUpload::ProgressBlock& progress) {
    // Every attempt goes to upload host 0.
    const std::string url = CSUploadRequest::uploadAddress(session);
    for (int attempt = index;; ++attempt) {
        auto model = CSExceptionModel::modelStartingNow();
        Exchange exchange = CSUploadRequest::send(url, fields, entry, content, progress);
        if (!exchange.error && exchange.status == 200) {
            Outcome outcome = CSUploadRequest::entryFromAnswer(exchange);
            if (attempt != 0)
                CSUploadRequest::record(exchange, fields, attempt, "success", session, std::nullopt, model);
            return outcome;
        }
        if (!exchange.error) return {};  // an answer other than 200 is final and carries no error
        if (attempt + 1 < CSDentryUpload::kMaxAttempts) continue;
        CSUploadRequest::record(exchange, fields, attempt, "failed", session, entry.name, model);
        return {nullptr, exchange.error};
    }
}

/// The chunk loop over `content`: asks which chunks the service holds and
/// sends the others in order. A chunk that fails after its attempts ends the
/// upload with its error.
Outcome chunkLoop(const CSDentry& entry, const CSUploadContent& content, Dictionary fields, const std::string& session,
                  int index, const CSDentryUpload::ProgressBlock& progress) {
    const auto count = static_cast<std::uint32_t>(fields.get("chunks").asInt());
    plat::Error statusError;
    const Value status = CSDentryUpload::uploadStatus(entry, session, count, &statusError);
    std::uint64_t start = 0;
    if (const auto* held = status.getDictionary()) {
        start = held->size();
    } else if (!statusError.domain().empty() && tdw_errorCode(statusError) != CSDentryUpload::kChunkNotFoundCode) {
        return {nullptr, statusError};
    }
    if (count == 0 || start >= count) return {};
    const std::uint64_t length = content.length();
    const std::uint64_t chunkSize = length / count;
    const std::uint64_t rest = length % count;
    Outcome last;
    for (std::uint64_t i = start; i < count; ++i) {
        const std::uint64_t pos = i * chunkSize;
        const std::uint64_t size = i + 1 == count ? chunkSize + rest : chunkSize;
        fields.set("pos", Value(static_cast<std::int64_t>(pos)));
        fields.set("chunkSize", Value(static_cast<std::int64_t>(size)));
        fields.set("chunk", Value(static_cast<std::int64_t>(i)));
        CSDentryUpload::ProgressBlock chunkProgress;
        if (progress) {
            chunkProgress = [progress, pos, length](std::uint64_t now, std::int64_t sofar, std::int64_t) {
                progress(now, static_cast<std::int64_t>(pos) + sofar, static_cast<std::int64_t>(length));
            };
        }
        last = retryGeneral(entry, content.slice(pos, size), fields, session, index, chunkProgress);
        if (!last.entry) {
            if (!last.error)
                last.error = plat::Error::make(CSErrorDomain, 0, "chunk " + std::to_string(i) + " not stored");
            return last;
        }
    }
    return last;
}

}  // namespace

std::optional<Dictionary> CSDentryUpload::uploadParamWithData(const CSDentry& entry, std::uint64_t dataLength,
                                                              std::optional<std::uint64_t> localFileSize,
                                                              const std::string& session,
                                                              const std::shared_ptr<CSExtendUploadData>& extend,
                                                              plat::Error* error) {
    const std::string filePath = extend ? extend->filePath : std::string();
    const bool placed = !entry.dentryId.empty() || !filePath.empty() ||
                        ((!entry.parentId.empty() || !entry.path.empty()) && !entry.name.empty());
    if ((dataLength == 0 && !localFileSize) || session.empty() || !placed || entry.scope > 1) {
        CSParameterError(error);
        return std::nullopt;
    }
    Dictionary fields;
    if (!entry.dentryId.empty()) {
        fields.set("dentryId", Value(entry.dentryId));
    } else if (!filePath.empty()) {
        fields.set("filePath", Value(filePath));
    } else {
        if (!entry.parentId.empty()) {
            fields.set("parentId", Value(entry.parentId));
        } else if (!entry.path.empty()) {
            fields.set("path", Value(entry.path));
        }
        fields.set("name", Value(entry.name));
    }
    if (!entry.otherName.empty()) fields.set("otherName", Value(entry.otherName));
    if (entry.inode && !entry.inode->md5.empty()) fields.set("md5", Value(entry.inode->md5));
    fields.set("scope", Value(static_cast<std::int64_t>(entry.scope)));
    if (entry.inode) fields.set("mime", Value(entry.inode->mime));
    if (entry.inode && entry.inode->size != 0) fields.set("size", Value(static_cast<std::int64_t>(entry.inode->size)));
    if (extend) {
        // "infoJson", "metaJson" and the chunk fields; the file path is placed above.
        for (const auto& [key, value] : extend->formFields()) {
            if (key != "filePath") fields.set(key, value);
        }
    }
    return fields;
}

std::shared_ptr<CSDentry> CSDentryUpload::uploadFileData(const CSDentry& entry, const CSUploadContent& content,
                                                         const std::string& session, const Dictionary& paramter,
                                                         const ProgressBlock& progress, plat::Error* error) {
    const std::string url =
        CSAppendQueryItem(CSEnvironment::currentAPIURL().value_or("") + "/upload", "session", session);
    auto model = CSExceptionModel::modelStartingNow();
    Exchange exchange = CSUploadRequest::send(url, paramter, entry, content, progress);
    if (exchange.error) {
        if (error) *error = *exchange.error;
        CSUploadRequest::record(exchange, paramter, 0, "failed", session, std::nullopt, model);
        return nullptr;
    }
    if (exchange.status != 200) return nullptr;
    Outcome outcome = CSUploadRequest::entryFromAnswer(exchange);
    if (outcome.entry) outcome.entry->uploadSuccess = true;
    return finish(std::move(outcome), error);
}

std::shared_ptr<CSDentry> CSDentryUpload::uploadContent(const CSDentry& entry, const CSUploadContent& content,
                                                        const std::shared_ptr<CSExtendUploadData>& extend,
                                                        const std::string& session, const ProgressBlock& progress,
                                                        plat::Error* error) {
    auto fields = uploadParamWithData(entry, content.length(), std::nullopt, session, extend, error);
    if (!fields) return nullptr;
    return uploadFileData(entry, content, session, *fields, progress, error);
}

std::shared_ptr<CSDentry> CSDentryUpload::uploadWithData(const CSDentry& entry, const plat::Data& data,
                                                         const std::shared_ptr<CSExtendUploadData>& extend,
                                                         const std::string& session, const ProgressBlock& progress,
                                                         plat::Error* error) {
    return uploadContent(entry, CSUploadContent::fromData(std::make_shared<const plat::Data>(data)), extend, session,
                         progress, error);
}

std::shared_ptr<CSDentry> CSDentryUpload::upload(const CSDentry& entry, const std::string& localPath,
                                                 const std::shared_ptr<CSExtendUploadData>& extend,
                                                 const std::string& session, const ProgressBlock& progress,
                                                 plat::Error* error) {
    if (localPath.empty()) {
        CSParameterError(error);
        return nullptr;
    }
    auto content = CSUploadContent::fromFile(localPath);
    if (!content) {
        CSParameterError(error);
        return nullptr;
    }
    return uploadContent(entry, content.value(), extend, session, progress, error);
}

std::shared_ptr<CSDentry> CSDentryUpload::uploadWithData(const CSDentry& entry, const plat::Data* data,
                                                         const std::shared_ptr<CSExtendUploadData>& extend,
                                                         const std::string& session, const ProgressBlock& /*progress*/,
                                                         const std::string& serviceName, int direct,
                                                         plat::Error* error) {
    if (!data) return CSDetourUpload::uploadSwitch(entry, nullptr, extend, session, serviceName, direct, false, error);
    const auto content = CSUploadContent::fromData(std::make_shared<const plat::Data>(*data));
    return CSDetourUpload::uploadSwitch(entry, &content, extend, session, serviceName, direct, false, error);
}

std::shared_ptr<CSDentry> CSDentryUpload::upload(const CSDentry& entry, const std::string& localPath,
                                                 const std::shared_ptr<CSExtendUploadData>& extend,
                                                 const std::string& session, const ProgressBlock& /*progress*/,
                                                 const std::string& serviceName, int direct, plat::Error* error) {
    auto content = CSUploadContent::fromFile(localPath);
    return CSDetourUpload::uploadSwitch(entry, content ? &content.value() : nullptr, extend, session, serviceName,
                                        direct, false, error);
}

std::shared_ptr<CSDentry> CSDentryUpload::retryGeneralUploadWithData(
    const CSDentry& entry, const CSUploadContent& content, const Dictionary& parameter, const std::string& session,
    int index, const ProgressBlock& progress, plat::Error* error) {
    return finish(retryGeneral(entry, content, parameter, session, index, progress), error);
}

std::shared_ptr<CSDentry> CSDentryUpload::retryUploadContent(const CSDentry& entry, const CSUploadContent& content,
                                                             const std::shared_ptr<CSExtendUploadData>& extend,
                                                             const std::string& session, int index,
                                                             const ProgressBlock& progress, plat::Error* error) {
    if (!CSEnvironment::currentUploadURLWithIndex(0, false)) {
        CSEnvironment::shareInstance()->setUploadHosts(CSEnvironment::reqContentServiceUploadHost());
    }
    auto fields = uploadParamWithData(entry, content.length(), std::nullopt, session, extend, error);
    if (!fields) return nullptr;
    if (fields->contains("size") && fields->contains("chunks")) {
        return finish(chunkLoop(entry, content, *fields, session, index, progress), error);
    }
    return finish(retryGeneral(entry, content, *fields, session, index, progress), error);
}

std::shared_ptr<CSDentry> CSDentryUpload::retryUploadWithData(const CSDentry& entry, const plat::Data& data,
                                                              const std::shared_ptr<CSExtendUploadData>& extend,
                                                              const std::string& session, int index,
                                                              const ProgressBlock& progress, plat::Error* error) {
    return retryUploadContent(entry, CSUploadContent::fromData(std::make_shared<const plat::Data>(data)), extend,
                              session, index, progress, error);
}

std::shared_ptr<CSDentry> CSDentryUpload::retryUpload(const CSDentry& entry, const std::string& localPath,
                                                      const std::shared_ptr<CSExtendUploadData>& extend,
                                                      const std::string& session, const ProgressBlock& progress,
                                                      plat::Error* error) {
    if (localPath.empty()) {
        CSParameterError(error);
        return nullptr;
    }
    auto content = CSUploadContent::fromFile(localPath);
    if (!content) {
        if (error) *error = content.error();
        return nullptr;
    }
    return retryUploadContent(entry, content.value(), extend, session, 0, progress, error);
}

Value CSDentryUpload::uploadStatus(const CSDentry& entry, const std::string& session, std::uint32_t chunks,
                                   plat::Error* error) {
    if (session.empty() || (entry.path.empty() && entry.parentId.empty()) || chunks == 0 || entry.name.empty()) {
        CSParameterError(error);
        return Value();
    }
    return CSContentServiceManager::currentManager()->dentryService()->getUploadStatus(
        session, entry.path, entry.parentId, entry.name, chunks, error);
}

std::shared_ptr<CSDentry> CSDentryUpload::quickUploadByMd5(const CSDentry& entry, const std::string& md5,
                                                           const std::string& session, std::uint32_t expireDays,
                                                           plat::Error* error) {
    if (md5.empty() || session.empty() || (entry.parentId.empty() && entry.path.empty()) || entry.name.empty() ||
        entry.scope >= 2) {
        CSParameterError(error);
        return nullptr;
    }
    return CSContentServiceManager::currentManager()->dentryService()->quickUpload(
        session, entry.parentId, entry.path, entry.name, entry.otherName, entry.info,
        static_cast<std::uint16_t>(entry.scope), md5, expireDays, error);
}

std::shared_ptr<CSDentry> CSDentryUpload::quickUploadWithData(const CSDentry& entry, const plat::Data& data,
                                                              const std::string& session, std::uint32_t expireDays,
                                                              plat::Error* error) {
    if (data.empty()) {
        CSParameterError(error);
        return nullptr;
    }
    auto md5 = CSUploadContent::fromData(std::make_shared<const plat::Data>(data)).md5Hex();
    return quickUploadByMd5(entry, md5.valueOr(std::string()), session, expireDays, error);
}

std::shared_ptr<CSDentry> CSDentryUpload::quickUpload(const CSDentry& entry, const std::string& localPath,
                                                      const std::string& session, std::uint32_t expireDays,
                                                      plat::Error* error) {
    if (localPath.empty()) {
        CSParameterError(error);
        return nullptr;
    }
    auto content = CSUploadContent::fromFile(localPath);
    if (!content || content.value().length() == 0) {
        CSParameterError(error);
        return nullptr;
    }
    auto md5 = content.value().md5Hex();
    if (!md5) {
        if (error) *error = md5.error();
        return nullptr;
    }
    return quickUploadByMd5(entry, md5.value(), session, expireDays, error);
}
