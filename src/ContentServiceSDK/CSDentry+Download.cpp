// Downloads of file entries: addresses, the resumable download by file
// identifier and the fail-over download along the service's host lists.

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSExceptionModel.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/QueryString.h"
#include "plat/URLRequest.h"

namespace {

plat::Dictionary downloadQuery(const std::optional<std::string>& session, const std::string& dentryId,
                               const std::string& path, std::int64_t size) {
  plat::Dictionary query;
  if (!dentryId.empty()) {
    query.set("dentryId", plat::Value(dentryId));
  } else {
    query.set("path", plat::Value(path));
  }
  if (size != 0) query.set("size", plat::Value(size));
  if (session && !session->empty()) query.set("session", plat::Value(*session));
  return query;
}

std::string withDownloadSegment(std::string base, const plat::Dictionary& query) {
  if (base.empty() || base.back() != '/') base += '/';
  return base + "download?" + plat::queryStringFromParameters(plat::Value(query));
}

plat::Error parameterError() { return plat::Error::make(CSErrorDomain, 0, CSParameterErrorDescription); }

void writeRecord(const std::shared_ptr<MUPDownloadRequestOperation>& op, const plat::Dictionary& query,
                 const std::optional<plat::Error>& error, const std::shared_ptr<CSExceptionModel>& model) {
  const plat::URLRequest request = op->request();
  CSWriteExceptionRecord(
      CSRecordException(&request, op->HTTPResponse(), plat::Value(), plat::Value(), plat::Value(query), error, model));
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
  return withDownloadSegment(*base, downloadQuery(session, dentryId, path, size));
}

std::shared_ptr<MUPDownloadRequestOperation> CSDentry::download(const std::string& url, const std::string& localURI,
                                                                const std::optional<std::string>& fileIdentifier,
                                                                bool shouldAutoStart,
                                                                MUPDownloadRequestOperation::ProgressBlock progress,
                                                                DownloadResult callBack) {
  auto refuse = [&] {
    if (callBack) callBack(false, parameterError());
    return nullptr;
  };
  if (url.empty() || localURI.empty()) return refuse();
  auto op = MUPDownloadRequestOperation::initWithRequest(plat::URLRequest(url), fileIdentifier, localURI, true);
  if (!op) return refuse();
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

std::shared_ptr<CSDownloadIdentity> CSDentry::failoverDownload(const std::optional<std::string>& session,
                                                               const std::string& localURI, const std::string& path,
                                                               std::int64_t size,
                                                               const std::optional<std::string>& fileIdentifier,
                                                               bool shouldAutoStart,
                                                               MUPDownloadRequestOperation::ProgressBlock progress,
                                                               DownloadResult callBack) const {
  return failoverDownload(session, localURI, path, size, fileIdentifier, shouldAutoStart, 0,
                          std::make_shared<CSDownloadIdentity>(), std::move(progress), std::move(callBack));
}

std::shared_ptr<CSDownloadIdentity> CSDentry::failoverDownload(
    const std::optional<std::string>& session, const std::string& localURI, const std::string& path, std::int64_t size,
    const std::optional<std::string>& fileIdentifier, bool shouldAutoStart, std::uint64_t index,
    const std::shared_ptr<CSDownloadIdentity>& operation, MUPDownloadRequestOperation::ProgressBlock progress,
    DownloadResult callBack) const {
  if (localURI.empty() || (dentryId.empty() && path.empty()) || !operation) {
    if (callBack) callBack(false, parameterError());
    return nullptr;
  }
  const bool hasSession = session.has_value();
  const auto host = CSEnvironment::currentDownURLWithIndex(index, hasSession);
  if (!host) {
    if (callBack) callBack(false, parameterError());
    return nullptr;
  }
  const plat::Dictionary query = downloadQuery(session, dentryId, path, size);
  auto op = MUPDownloadRequestOperation::initWithRequest(plat::URLRequest(withDownloadSegment(*host, query)),
                                                         fileIdentifier, localURI, true);
  if (!op) {
    if (callBack) callBack(false, parameterError());
    return nullptr;
  }
  op->setShouldOverwrite(true);
  if (progress) op->setProgressiveDownloadProgressBlock(progress);
  auto model = CSExceptionModel::modelStartingNow();
  // The attempts hold the handle weakly: the download lives as long as its
  // holder keeps the handle.
  std::weak_ptr<CSDownloadIdentity> weakIdentity = operation;
  auto self = std::make_shared<CSDentry>();
  self->dentryId = dentryId;
  op->setCompletionBlockWithSuccess(
      [index, session, query, model, callBack](const std::shared_ptr<MUPDownloadRequestOperation>& done,
                                               const plat::Value&) {
        if (callBack) callBack(true, std::nullopt);
        if (index > 0) {
          model->exceptionModelWithIndex(index, "success", session, true, std::nullopt);
          writeRecord(done, query, std::nullopt, model);
        }
      },
      [=](const std::shared_ptr<MUPDownloadRequestOperation>& done, const plat::Error& error) {
        model->exceptionModelWithIndex(index, "failed", session, true, std::nullopt);
        writeRecord(done, query, error, model);
        auto identity = weakIdentity.lock();
        const auto current = identity ? identity->operation() : nullptr;
        const bool cancelled = !identity || (current && current->isCancelled());
        if (cancelled || CSEnvironment::isNoMoreDownURLIndex(index + 1, hasSession)) {
          if (cancelled && done->tempPath()) {
            plat::Error removal;
            if (!done->deleteTempFileWithError(&removal)) {
              MUPSystemConsole::print(plat::format("删除失败=%@", removal.localizedDescription()));
            }
          }
          if (callBack) callBack(false, CSErrorCode::getTDWErrorWithMUPDownloadError(error));
          return;
        }
        auto next = self->failoverDownload(session, localURI, path, size, fileIdentifier, shouldAutoStart, index + 1,
                                           identity, progress, callBack);
        if (next && !shouldAutoStart) next->start();
      });
  operation->setOperation(op);
  if (shouldAutoStart) op->start();
  return operation;
}
