#include "ContentServiceSDK/S3PlatformAdapter.h"

#include <algorithm>

#include "CSObjectSDK/CephS3Service.h"
#include "CSObjectSDK/XMLDocument.h"
#include "ContentServiceSDK/CSAccessObjects.h"
#include "ContentServiceSDK/CSDentryService.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/HTTPURLResponse.h"
#include "plat/Json.h"
#include "plat/QueryString.h"

namespace {

plat::Error stepError(const std::string& description) { return plat::Error::make(CSErrorDomain, 0, description); }

std::nullptr_t fail(plat::Error* error, const plat::Error& cause) {
    if (error) *error = cause;
    return nullptr;
}

bool setFailure(plat::Error* error, const plat::Error& cause) {
    if (error) *error = cause;
    return false;
}

plat::Dictionary signing(const CSUploadParams& params, bool withPlatform) {
    plat::Dictionary data{
        {"uploadUrl", params.uploadUrl}, {"uploadToken", params.uploadToken}, {"uploadDate", params.uploadDate}};
    if (withPlatform) data.set("uploadPlatform", params.uploadPlatform);
    return data;
}

/// Removes the finished upload's record (the completion document and its fields).
void removeRecord(const std::optional<std::string>& xmlPath) {
    if (!xmlPath || !plat::FileManager::exists(*xmlPath)) return;
    (void)plat::FileManager::remove(*xmlPath);
    (void)plat::FileManager::remove(xmlPath->substr(0, xmlPath->size() - 4) + ".json");
}

}  // namespace

std::shared_ptr<S3PlatformAdapter> S3PlatformAdapter::init() { return std::make_shared<S3PlatformAdapter>(); }

plat::Dictionary S3PlatformAdapter::sourceFields(const CSDentry& entry,
                                                 const std::shared_ptr<CSExtendUploadData>& extend,
                                                 const plat::Data& content) {
    plat::Dictionary fields;
    if (!entry.path.empty()) {
        fields.set("path", entry.path);
    } else if (!entry.parentId.empty()) {
        fields.set("parentId", entry.parentId);
    }
    if (!entry.name.empty()) fields.set("name", entry.name);
    if (!entry.otherName.empty()) fields.set("otherName", entry.otherName);
    // The dictionaries themselves, not their JSON text.
    if (extend && extend->infoJson.size() > 0) fields.set("infoJson", extend->infoJson);
    if (extend && extend->metaJson.size() > 0) fields.set("metaJson", extend->metaJson);
    fields.set("scope", static_cast<std::int64_t>(entry.scope));
    if (entry.inode && !entry.inode->mime.empty()) fields.set("mime", entry.inode->mime);
    if (extend && extend->expireDays != 0) fields.set("expireDays", static_cast<std::int64_t>(extend->expireDays));
    fields.set("size", static_cast<std::int64_t>(content.size()));
    fields.set("md5", plat::Digest::hexString(plat::DigestAlgorithm::MD5, content));
    return fields;
}

std::shared_ptr<CSDentry> S3PlatformAdapter::detourUploadWithLocalFileData(
    const plat::Data& content, const CSDentry& entry, const std::shared_ptr<CSExtendUploadData>& extend,
    const std::string& session, plat::Error* error, const std::string& serviceName) {
    serviceName_ = serviceName;
    if (content.empty() || session.empty() || (entry.path.empty() && entry.parentId.empty()) || entry.name.empty()) {
        CSParameterError(error);
        return nullptr;
    }
    const plat::Dictionary source = sourceFields(entry, extend, content);
    if (content.size() <= CephS3Service::kPartSize) return singlePut(content, source, session, error);
    return multipart(content, source, session, error);
}

std::shared_ptr<CSDentry> S3PlatformAdapter::singlePut(const plat::Data& content, const plat::Dictionary& source,
                                                       const std::string& session, plat::Error* error) {
    auto start = uploadToken(session, source, error);
    if (!start) return nullptr;
    if (!start->uploadParams) return fail(error, stepError("The service handed out no upload parameters."));
    auto store = CephS3Service::init();
    plat::Error putError;
    if (!store->putObjectWithUploadData(signing(*start->uploadParams, true), content, &putError)) {
        return fail(error, putError);
    }
    return updateDentry(session, start->path, start->dentryId, error);
}

std::string S3PlatformAdapter::recordKey(const std::string& session, const std::string& serviceName,
                                         const plat::Dictionary& source) {
    const plat::Array parts{
        session, serviceName, source.get("path"), source.get("parentId"), source.get("name"), source.get("md5")};
    auto text = plat::Json::write(plat::Value(parts));
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5, plat::dataFromString(text ? text.value() : ""));
}

std::shared_ptr<CSDentry> S3PlatformAdapter::multipart(const plat::Data& content, plat::Dictionary source,
                                                       const std::string& session, plat::Error* error) {
    source.set("chunkType", 1);
    source.set("direct", 1);
    const std::string key = recordKey(session, serviceName_, source);
    auto store = CephS3Service::init();
    std::shared_ptr<CSDentry> entry;
    auto record = XMLDocument::existingRecord(key);
    if (record && record->uploadId.empty()) {
        // Written before the store named the upload: nothing to resume.
        MUPLogError("dropping a multipart record without an upload id");
        removeRecord(record->filePath);
        record.reset();
    }
    if (record) {
        MUPLogDebug("directoryPath=%@", XMLDocument::directoryPath(key).value_or(""));
        uploadId_ = record->uploadId;
        objectName_ = record->objectName;
        entry = std::make_shared<CSDentry>();
        entry->dentryId = record->dentryId;
        const auto resumeAt = static_cast<std::uint64_t>(std::max(0, record->lastPartNumber()));
        plat::Error partError;
        if (!mutipleUpload(*store, session, resumeAt, source, content, key, entry->dentryId, &partError)) {
            if (store->lastStatus() != 404) return fail(error, partError);
            // The store no longer knows the recorded upload: start afresh, once.
            MUPLogError("the store does not know upload %@; starting the upload again", record->uploadId);
            removeRecord(record->filePath);
            store = CephS3Service::init();
            uploadId_.reset();
            objectName_.reset();
            entry.reset();
        }
    }
    if (!entry) {
        entry = uploadToken(session, source, error);
        if (!entry) return nullptr;
        if (!entry->uploadParams) return fail(error, stepError("The service handed out no upload parameters."));
        plat::Error initError;
        auto initiated = store->initialMutipleUpload(signing(*entry->uploadParams, false), &initError);
        if (!initiated || !initiated->uploadId) {
            return fail(error,
                        initError.domain().empty() ? stepError("The store started no multipart upload.") : initError);
        }
        uploadId_ = initiated->uploadId;
        objectName_ = entry->uploadParams->objectName;
        if (!mutipleUpload(*store, session, 0, source, content, key, entry->dentryId, error)) return nullptr;
    }
    if (!complete(*store, session, source, key, entry->dentryId, error)) return nullptr;
    auto valid = updateDentry(session, entry->path, entry->dentryId, error);
    if (valid) removeRecord(store->document()->filePath());
    return valid;
}

bool S3PlatformAdapter::mutipleUpload(CephS3Service& store, const std::string& session, std::uint64_t firstIndex,
                                      const plat::Dictionary& source, const plat::Data& content, const std::string& key,
                                      const std::string& dentryId, plat::Error* error) {
    const bool resumed = firstIndex >= 1;
    const std::string uploadId = resumed ? uploadId_.value_or("") : store.uploadId().value_or("");
    const std::string objectName = resumed ? objectName_.value_or("") : store.objectName().value_or("");
    MUPLogDebug("i=%@", static_cast<std::int64_t>(firstIndex));
    const std::uint64_t parts = CephS3Service::partCount(content.size());
    for (std::uint64_t i = firstIndex; i < parts; ++i) {
        const auto chunk = static_cast<std::int64_t>(i + 1);
        plat::Dictionary tokenParams{{"uploadId", uploadId}, {"objectName", objectName}, {"chunkNum", chunk}};
        auto params = detourUpload(kPart, session, tokenParams, source, error);
        if (!params) return false;
        plat::Dictionary data = signing(*params, true);
        data.set("dentryId", dentryId);
        if (resumed) {
            data.set("uploadId", uploadId);
            data.set("objectName", objectName);
        }
        const auto from = i * CephS3Service::kPartSize;
        const auto to = std::min<std::uint64_t>(content.size(), from + CephS3Service::kPartSize);
        const plat::Data part(content.begin() + static_cast<long>(from), content.begin() + static_cast<long>(to));
        plat::Error partError;
        if (!store.mutipleUploadPartWithData(data, part, key, static_cast<std::int32_t>(chunk), &partError)) {
            MUPLogError("part %@ of %@ was refused", chunk, static_cast<std::int64_t>(parts));
            return setFailure(error, partError);
        }
    }
    return true;
}

bool S3PlatformAdapter::complete(CephS3Service& store, const std::string& session, const plat::Dictionary& source,
                                 const std::string& key, const std::string& dentryId, plat::Error* error) {
    const std::string uploadId = store.uploadId().value_or(uploadId_.value_or(""));
    const std::string objectName = store.objectName().value_or(objectName_.value_or(""));
    auto params = detourUpload(kComplete, session, plat::Dictionary{{"uploadId", uploadId}, {"objectName", objectName}},
                               source, error);
    if (!params) return false;
    plat::Dictionary data = signing(*params, false);
    data.set("uploadId", uploadId);
    data.set("objectName", objectName);
    data.set("dentryId", dentryId);
    data.set("md5", key);
    plat::Error completeError;
    if (!store.compeleteMutipleUploadWithData(data, &completeError)) return setFailure(error, completeError);
    return true;
}

plat::Value S3PlatformAdapter::tokenRequest(const std::string& session, const plat::Dictionary& fields,
                                            plat::Error* error) {
    const auto base = CSEnvironment::currentUploadURLWithIndex(0, !session.empty());
    if (!base) {
        if (error) *error = stepError("No upload host is known.");
        return plat::Value();
    }
    const std::string url =
        *base + "/upload?" +
        plat::queryStringFromParameters(plat::Value(plat::Dictionary{{"session", session}, {"direct", "1"}}));
    plat::Error requestError;
    auto operation = MUPHttpRequestOperationManager::init()->POSTSynchronousConstructingBodyWithBlock(
        url, plat::Value(fields), [](plat::MultipartFormData&) {}, &requestError);
    const auto response = operation ? operation->HTTPResponse() : nullptr;
    if (!operation || !response || response->statusCode() != 200 || !requestError.domain().empty()) {
        if (requestError.domain().empty()) requestError = stepError("The upload token request failed.");
        if (error) *error = requestError;
        return plat::Value();
    }
    auto answer = plat::Json::parse(operation->responseData());
    if (!answer || !answer->isDictionary()) {
        if (error) *error = stepError("The upload token answer is not an object.");
        return plat::Value();
    }
    return *answer;
}

std::shared_ptr<CSDentry> S3PlatformAdapter::uploadToken(const std::string& session, const plat::Dictionary& params,
                                                         plat::Error* error) {
    const plat::Value answer = tokenRequest(session, params, error);
    if (answer.isNil()) return nullptr;
    return CSDentry::initWithDictionary(answer, error);
}

std::shared_ptr<CSUploadParams> S3PlatformAdapter::detourUpload(int type, const std::string& session,
                                                                const plat::Dictionary& tokenParams,
                                                                const plat::Dictionary& source, plat::Error* error) {
    plat::Dictionary fields;
    if (source.contains("parentId")) {
        fields.set("parentId", source.get("parentId"));
    } else if (source.contains("path")) {
        fields.set("path", source.get("path"));
    }
    fields.set("name", source.get("name"));
    fields.set("chunkType", type);
    auto tokenText = plat::Json::write(plat::Value(tokenParams));
    if (!tokenText) return fail(error, tokenText.error());
    fields.set("tokenParams", tokenText.value());
    const plat::Value answer = tokenRequest(session, fields, error);
    if (answer.isNil()) return nullptr;
    auto params = CSUploadParams::modelFromJSON(answer["upload_params"]);
    if (!params) return fail(error, stepError("The upload token answer holds no upload parameters."));
    return params;
}

std::shared_ptr<CSDentry> S3PlatformAdapter::updateDentry(const std::string& session, const std::string& path,
                                                          const std::string& dentryId, plat::Error* error) {
    CSUpDateDentryDao dao;
    plat::Dictionary query{{"session", session}};
    if (!path.empty()) {
        query.set("path", path);
    } else if (!dentryId.empty()) {
        query.set("dentryId", dentryId);
    }
    CSDentryService::Call call{"PUT",        plat::Value(), plat::Value(query), true, false, session,
                               std::nullopt, plat::Value(), plat::Value(query)};
    const plat::Value answer = CSDentryService::perform(dao, call, error);
    if (answer.isNil()) return nullptr;
    return CSDentry::initWithDictionary(answer, error);
}
