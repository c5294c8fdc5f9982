#include "ContentServiceSDK/CSUploadRequest.h"

#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSTextHelpers.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "TDWDataLayer/NSDictionary+TDWHelper.h"
#include "TDWDataLayer/TDWResponseErrorConversion.h"
#include "plat/HTTPURLResponse.h"
#include "plat/Json.h"

using plat::Value;

namespace {

constexpr const char* kFilePartName = "file";
constexpr const char* kDefaultFileName = "fileName";
constexpr const char* kDefaultMimeType = "image/jpeg";

std::shared_ptr<MUPHttpRequestOperationManager> makeManager() {
    auto manager = MUPHttpRequestOperationManager::init();
    for (const auto& [key, value] : tdw_httpRequestHeaderDictionary()) {
        manager->requestSerializer()->setValueForHTTPHeaderField(value.asString(), key);
    }
    manager->setErrorHandler(
        [](const std::shared_ptr<MUPHTTPRequestOperation>& operation, const std::optional<plat::Error>& error) {
            return tdw_convertResponseError(operation, error);
        });
    return manager;
}

/// The body block that appends the file part; a part that cannot be opened
/// leaves its error in `failure`.
MUPConstructingBodyBlock filePart(const CSDentry& entry, const CSUploadContent& content,
                                  std::shared_ptr<std::optional<plat::Error>> failure) {
    const std::string fileName = entry.name.empty() ? kDefaultFileName : entry.name;
    const std::string mime = entry.inode && !entry.inode->mime.empty() ? entry.inode->mime : kDefaultMimeType;
    return [content, fileName, mime, failure](plat::MultipartFormData& form) {
        plat::Error error;
        if (!content.appendTo(form, kFilePartName, fileName, mime, &error)) *failure = error;
    };
}

CSUploadRequest::Exchange finished(const std::shared_ptr<MUPHTTPRequestOperation>& operation) {
    CSUploadRequest::Exchange exchange;
    exchange.operation = operation;
    if (!operation) {
        exchange.error = plat::Error::make(CSErrorDomain, 0, "The upload request was not sent.");
        return exchange;
    }
    exchange.error = operation->error();
    if (auto http = std::dynamic_pointer_cast<plat::HTTPURLResponse>(operation->response())) {
        exchange.status = http->statusCode();
    }
    return exchange;
}

}  // namespace

std::string CSUploadRequest::uploadAddress(const std::string& session) {
    const auto host = CSEnvironment::currentUploadURLWithIndex(0, !session.empty());
    return CSAppendQueryItem(host.value_or("") + "/upload", "session", session);
}

CSUploadRequest::Exchange CSUploadRequest::send(const std::string& url, const plat::Dictionary& fields,
                                                const CSDentry& entry, const CSUploadContent& content,
                                                const MUPProgressBlock& progress) {
    auto failure = std::make_shared<std::optional<plat::Error>>();
    plat::Error ignored;
    auto operation = makeManager()->POSTSynchronousConstructingBodyWithBlockUploadProgressBlock(
        url, Value(fields), filePart(entry, content, failure), progress, &ignored);
    Exchange exchange = finished(operation);
    if (*failure) exchange.error = *failure;
    return exchange;
}

std::shared_ptr<MUPHTTPRequestOperation> CSUploadRequest::start(const std::string& url, const plat::Dictionary& fields,
                                                                const CSDentry& entry, const CSUploadContent& content,
                                                                const MUPProgressBlock& progress,
                                                                std::function<void(const Exchange&)> done,
                                                                plat::Error* error) {
    auto failure = std::make_shared<std::optional<plat::Error>>();
    auto manager = makeManager();
    // The callbacks hold the manager: it cancels its operations when it goes.
    auto end = [manager, done](const std::shared_ptr<MUPHTTPRequestOperation>& operation) {
        if (done) done(finished(operation));
    };
    auto operation = manager->POSTConstructingBodyWithBlockUploadProgressBlock(
        url, Value(fields), filePart(entry, content, failure), progress,
        [end](const std::shared_ptr<MUPHTTPRequestOperation>& operation, const Value&) { end(operation); },
        [end](const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Error&) { end(operation); });
    if (*failure) {
        if (operation) operation->cancel();
        if (error) *error = **failure;
        return nullptr;
    }
    return operation;
}

CSUploadRequest::Outcome CSUploadRequest::entryFromAnswer(const Exchange& exchange) {
    Outcome outcome;
    auto parsed = plat::Json::parse(exchange.operation->responseString());
    plat::Error failure;
    outcome.entry = CSDentry::initWithDictionary(parsed ? parsed.value() : Value(), &failure);
    if (!outcome.entry) outcome.error = failure;
    return outcome;
}

void CSUploadRequest::record(const Exchange& exchange, const plat::Dictionary& fields, std::uint64_t index,
                             const std::string& status, const std::string& session,
                             const std::optional<std::string>& serviceName,
                             const std::shared_ptr<CSExceptionModel>& model) {
    model->exceptionModelWithIndex(index, status, session, false, serviceName);
    const plat::URLRequest* request = exchange.operation ? &exchange.operation->request() : nullptr;
    auto response =
        exchange.operation ? std::dynamic_pointer_cast<plat::HTTPURLResponse>(exchange.operation->response()) : nullptr;
    CSWriteExceptionRecord(CSRecordException(request, response, Value(), Value(), Value(fields),
                                             status == "failed" ? exchange.error : std::nullopt, model));
}
