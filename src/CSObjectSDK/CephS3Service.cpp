#include "CSObjectSDK/CephS3Service.h"

#include <regex>

#include "CSObjectSDK/MultipartXMLParser.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/FileManager.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/HTTPURLResponse.h"

namespace {

plat::Error parameterError() { return plat::Error::make(CephS3SDKErrorDomain, 0, "参数错误！"); }

bool setParameterError(plat::Error* error) {
    if (error) *error = parameterError();
    return false;
}

bool hasText(const plat::Dictionary& data, std::string_view key) {
    const plat::Value& v = data.get(key);
    return v.isString() && !v.asString().empty();
}

bool hasSigning(const plat::Dictionary& data) {
    return hasText(data, "uploadToken") && hasText(data, "uploadDate") && hasText(data, "uploadUrl");
}

std::optional<std::string> textOf(const plat::Dictionary& data, std::string_view key) {
    const plat::Value& v = data.get(key);
    if (!v.isString()) return std::nullopt;
    return v.asString();
}

}  // namespace

CephS3Service::CephS3Service() = default;

std::shared_ptr<CephS3Service> CephS3Service::init() { return std::make_shared<CephS3Service>(); }

std::uint64_t CephS3Service::partCount(std::uint64_t size) { return (size + kPartSize - 1) / kPartSize; }

std::optional<std::string> CephS3Service::acceptedETag(const std::string& header) {
    static const std::regex kETag("^\"?([0-9A-Fa-f]{32})\"?$");
    std::smatch m;
    if (!std::regex_match(header, m, kETag)) return std::nullopt;
    // A quote on one side only is not a well-formed ETag.
    if ((header.front() == '"') != (header.back() == '"')) return std::nullopt;
    return m[1].str();
}

std::optional<plat::Dictionary> CephS3Service::getTokenParams(std::int32_t kind) const {
    if (kind == 0 || kind == 1) return plat::Dictionary{};
    if (kind != 2 && kind != 3) return std::nullopt;
    std::lock_guard lock(mutex_);
    plat::Dictionary params;
    if (uploadId_) params.set("uploadId", *uploadId_);
    if (objectName_) params.set("objectName", *objectName_);
    return params;
}

std::optional<std::string> CephS3Service::uploadId() const {
    std::lock_guard lock(mutex_);
    return uploadId_;
}

std::optional<std::string> CephS3Service::objectName() const {
    std::lock_guard lock(mutex_);
    return objectName_;
}

int CephS3Service::lastStatus() const {
    std::lock_guard lock(mutex_);
    return lastStatus_;
}

std::shared_ptr<MUPHTTPRequestOperation> CephS3Service::send(const std::string& method,
                                                             const plat::Dictionary& uploadData,
                                                             std::optional<plat::Data> body, ContentType contentType,
                                                             plat::Error* error) {
    std::optional<plat::Error> lastError;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        auto manager = MUPHttpRequestOperationManager::init();
        plat::URLRequest request(uploadData.get("uploadUrl").asString());
        request.setHTTPMethod(method);
        request.setValueForHTTPHeaderField(uploadData.get("uploadToken").asString(), "Authorization");
        request.setValueForHTTPHeaderField(uploadData.get("uploadDate").asString(), "Date");
        request.setValueForHTTPHeaderField(
            contentType == ContentType::Blank ? std::optional<std::string>(" ") : std::nullopt, "Content-Type");
        if (body) request.setHTTPBody(*body);
        plat::Error requestError;
        auto operation = manager->HTTPRequestOperationWithRequestSynchronous(
            request, nullptr, nullptr, plat::HTTPResponseSerializer::serializer(), &requestError);
        const auto response = operation ? operation->HTTPResponse() : nullptr;
        const int status = response ? response->statusCode() : 0;
        {
            std::lock_guard lock(mutex_);
            lastStatus_ = status;
        }
        if (status == 200 && !operation->error()) return operation;
        if (operation && operation->error()) {
            lastError = *operation->error();
        } else if (!requestError.domain().empty()) {
            lastError = requestError;
        } else {
            lastError = plat::Error::make(CephS3SDKErrorDomain, status,
                                          "The store answered status " + std::to_string(status) + ".");
        }
    }
    if (error && lastError) *error = *lastError;
    return nullptr;
}

bool CephS3Service::putObjectWithUploadData(const plat::Dictionary& uploadData, const plat::Data& fileData,
                                            plat::Error* error) {
    if (fileData.empty() || !hasSigning(uploadData)) return setParameterError(error);
    return send("PUT", uploadData, fileData, ContentType::Removed, error) != nullptr;
}

std::shared_ptr<S3UploadParam> CephS3Service::initialMutipleUpload(const plat::Dictionary& uploadData,
                                                                   plat::Error* error) {
    if (!hasSigning(uploadData)) {
        setParameterError(error);
        return nullptr;
    }
    auto operation = send("POST", uploadData, std::nullopt, ContentType::Removed, error);
    if (!operation) return nullptr;
    auto parser = MultipartXMLParser::initWithData(operation->responseData());
    parser->parse();
    auto param = parser->uploadParam();
    std::lock_guard lock(mutex_);
    uploadId_ = param ? param->uploadId : std::nullopt;
    objectName_ = param ? param->key : std::nullopt;
    return param;
}

bool CephS3Service::mutipleUploadPartWithData(const plat::Dictionary& uploadData, const plat::Data& partData,
                                              const std::string& md5, std::int32_t chunk, plat::Error* error) {
    if (chunk == 0 || md5.empty() || !hasSigning(uploadData)) return setParameterError(error);
    auto operation = send("PUT", uploadData, partData, ContentType::Removed, error);
    if (!operation) return false;
    MUPLogDebug("%@", operation->responseString());
    const auto header = operation->HTTPResponse()->valueForHTTPHeaderField("ETag");
    const auto eTag = acceptedETag(header.value_or(""));
    if (!eTag) {
        if (error) *error = plat::Error::make(CephS3SDKErrorDomain, 0, "The store answered a malformed ETag.");
        return false;
    }
    std::string id;
    std::string name;
    {
        std::lock_guard lock(mutex_);
        if (!uploadId_ || !objectName_) {
            uploadId_ = textOf(uploadData, "uploadId");
            objectName_ = textOf(uploadData, "objectName");
        }
        if (!uploadId_ || !objectName_) return setParameterError(error);
        id = *uploadId_;
        name = *objectName_;
    }
    auto created = document_->createFileWithMd5(md5, id, name, uploadData.get("dentryId").asString());
    if (!created) {
        if (error) *error = created.error();
        return false;
    }
    auto written = document_->writeDetourXMLdocument(*eTag, chunk);
    if (!written) {
        if (error) *error = written.error();
        return false;
    }
    return true;
}

bool CephS3Service::compeleteMutipleUploadWithData(const plat::Dictionary& uploadData, plat::Error* error) {
    if (!hasSigning(uploadData)) return setParameterError(error);
    if (!document_->filePath()) {
        auto created = document_->createFileWithMd5(
            uploadData.get("md5").asString(), uploadData.get("uploadId").asString(),
            uploadData.get("objectName").asString(), uploadData.get("dentryId").asString());
        if (!created) {
            if (error) *error = created.error();
            return false;
        }
    }
    const auto path = document_->compeleteWriteXML();
    MUPLogDebug("filePath =%@", path.value_or(""));
    auto body = plat::FileManager::readFile(path.value_or(""));
    if (!body) {
        if (error) *error = body.error();
        return false;
    }
    return send("POST", uploadData, std::move(body).value(), ContentType::Blank, error) != nullptr;
}
