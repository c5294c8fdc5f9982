#include "ContentServiceSDK/CSDownloadWalk.h"

#include <mutex>
#include <set>

#include "CSObjectSDK/CSTransferSession.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSException.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/Format.h"
#include "plat/QueryString.h"
#include "plat/StringUtils.h"
#include "plat/URLCharacterSet.h"
#include "plat/URLRequest.h"

namespace CSDownloadWalk {

std::string extString(std::int64_t type) {
    switch (type) {
        case 0: return "jpg";
        case 1: return "png";
        case 2: return "bmp";
        case 3: return "jpeg";
        case 4: return "gif";
        default: return "";
    }
}

plat::Dictionary query(const std::optional<std::string>& session, const std::string& dentryId, const std::string& path,
                       std::int64_t size, std::int64_t ext, const std::string& version) {
    plat::Dictionary query;
    if (!dentryId.empty()) {
        query.set("dentryId", plat::Value(dentryId));
    } else {
        query.set("path", plat::Value(path));
    }
    if (size != 0) query.set("size", plat::Value(size));
    if (session && !session->empty()) query.set("session", plat::Value(*session));
    if (ext != kNoExt) query.set("ext", plat::Value(extString(ext)));
    if (!version.empty()) query.set("version", plat::Value(version));
    return query;
}

std::string address(const std::string& base, const std::string& segment, const plat::Dictionary& query) {
    return CSTransferSession::address(base, segment, query);
}

std::string downloadAddress(const std::string& host, const plat::Dictionary& query) {
    return address(host, "download", query);
}

std::string staticAddress(const std::string& host, const std::string& session, const std::string& path,
                          const plat::Dictionary& query) {
    std::string segments;
    if (!session.empty())
        segments +=
            plat::stringByAddingPercentEncoding(session, plat::URLCharacterSet::pathAllowed().removing("/")) + "/";
    segments += "static";
    for (const auto& piece : plat::split(path, "/")) {
        if (piece.empty()) continue;
        segments +=
            "/" + plat::stringByAddingPercentEncoding(piece, plat::URLCharacterSet::pathAllowed().removing("/"));
    }
    return address(host, segments, query);
}

std::function<std::optional<std::string>(std::uint64_t)> hostDownloadAddress(const plat::Dictionary& query,
                                                                             bool hasSession) {
    return [query, hasSession](std::uint64_t n) -> std::optional<std::string> {
        auto host = CSEnvironment::currentDownURLWithIndex(n, hasSession);
        if (!host) return std::nullopt;
        return downloadAddress(*host, query);
    };
}

void record(const std::shared_ptr<MUPDownloadRequestOperation>& operation, const plat::Dictionary& query,
            const std::optional<plat::Error>& error, const std::shared_ptr<CSExceptionModel>& model) {
    const plat::URLRequest request = operation->request();
    CSWriteExceptionRecord(CSRecordException(&request, operation->HTTPResponse(), plat::Value(), plat::Value(),
                                             plat::Value(query), error, model));
}

void refuse(const Result& result) {
    if (result) result(false, plat::Error::make(CSErrorDomain, 0, CSParameterErrorDescription));
}

void ensureDownloadHosts(bool https) {
    if (CSEnvironment::hasDownloadHostTable()) return;
    CSEnvironment::shareInstance()->setDownloadHosts(https ? CSEnvironment::reqContentServiceDownloadHostWithHttps(true)
                                                           : CSEnvironment::reqContentServiceDownloadHost());
}

namespace {

std::shared_ptr<MUPDownloadRequestOperation> makeOperation(const std::string& url, const Plan& plan) {
    plat::URLRequest request(url);
    if (plan.emptyAuthorization) request.setValueForHTTPHeaderField(std::string(), "Authorization");
    auto op =
        MUPDownloadRequestOperation::initWithRequest(request, plan.fileIdentifier, plan.localPath, plan.resumable);
    if (!op) return nullptr;
    op->setShouldOverwrite(true);
    if (plan.progressive) {
        op->setProgressiveDownloadProgressBlock(plan.progressive);
    } else if (plan.progress) {
        op->setDownloadProgressBlock(plan.progress);
    }
    return op;
}

/// Downloads without a handle keep their operation here while it runs: nobody
/// else holds it.
class Running {
public:
    static void keep(const std::shared_ptr<MUPDownloadRequestOperation>& op) {
        std::lock_guard lock(mutex());
        set().insert(op);
    }
    static void release(const std::shared_ptr<MUPDownloadRequestOperation>& op) {
        std::lock_guard lock(mutex());
        set().erase(op);
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::set<std::shared_ptr<MUPDownloadRequestOperation>>& set() {
        static std::set<std::shared_ptr<MUPDownloadRequestOperation>> s;
        return s;
    }
};

bool hasNext(const Plan& plan, std::uint64_t index) {
    if (plan.direct) return index + 1 < kDirectAttempts;
    return !CSEnvironment::isNoMoreDownURLIndex(index + 1, plan.session.has_value());
}

}  // namespace

std::shared_ptr<MUPDownloadRequestOperation> attempt(const std::shared_ptr<const Plan>& plan, std::uint64_t index) {
    const auto url = plan->address(plan->direct ? 0 : index);
    auto op = url ? makeOperation(*url, *plan) : nullptr;
    if (!op) {
        refuse(plan->result);
        return nullptr;
    }
    auto model = CSExceptionModel::modelStartingNow();
    if (plan->tempPathLine) MUPSystemConsole::print(plat::format(plan->tempPathLine, op->tempPath().value_or("")));
    const bool failover = !plan->direct;
    std::weak_ptr<CSDownloadIdentity> weakIdentity = plan->identity;
    const bool hasIdentity = plan->identity != nullptr;
    op->setCompletionBlockWithSuccess(
        [plan, index, model, failover](const std::shared_ptr<MUPDownloadRequestOperation>& done, const plat::Value&) {
            Running::release(done);
            const auto log = [&] {
                if (index == 0) return;
                model->exceptionModelWithIndex(index, "success", plan->session, failover, plan->serviceName);
                record(done, plan->query, std::nullopt, model);
            };
            if (plan->recordBeforeResult) log();
            if (plan->result) plan->result(true, std::nullopt);
            if (!plan->recordBeforeResult) log();
        },
        [plan, index, model, failover, weakIdentity, hasIdentity](
            const std::shared_ptr<MUPDownloadRequestOperation>& done, const plat::Error& error) {
            Running::release(done);
            model->exceptionModelWithIndex(index, "failed", plan->session, failover, plan->serviceName);
            record(done, plan->query, error, model);
            // A download whose holder let its handle go, or whose attempt was
            // cancelled, ends here.
            const auto identity = weakIdentity.lock();
            const auto current = identity ? identity->operation() : nullptr;
            const bool cancelled =
                (hasIdentity && !identity) || done->isCancelled() || (current && current->isCancelled());
            if (cancelled || !hasNext(*plan, index)) {
                if (cancelled && done->tempPath()) {
                    plat::Error removal;
                    if (!done->deleteTempFileWithError(&removal)) {
                        MUPSystemConsole::print(plat::format(plan->deleteFailureLine, removal.localizedDescription(),
                                                             done->tempPath().value_or("")));
                    }
                }
                if (plan->result) plan->result(false, CSErrorCode::getTDWErrorWithMUPDownloadError(error));
                return;
            }
            // Later attempts always start: the first one was started by someone.
            auto next = attempt(plan, index + 1);
            if (next && !plan->shouldAutoStart) next->start();
        });
    if (plan->identity) {
        plan->identity->setOperation(op);
    } else {
        Running::keep(op);
    }
    if (plan->shouldAutoStart) op->start();
    return op;
}

std::shared_ptr<MUPDownloadRequestOperation> plain(const std::string& url, const plat::Dictionary& query,
                                                   const std::string& localPath, Progress progress, Result result) {
    auto op = MUPDownloadRequestOperation::initWithRequest(plat::URLRequest(url), localPath, false);
    if (!op) {
        refuse(result);
        return nullptr;
    }
    op->setShouldOverwrite(true);
    if (progress) op->setDownloadProgressBlock(std::move(progress));
    auto model = CSExceptionModel::modelStartingNow();
    op->setCompletionBlockWithSuccess(
        [result](const std::shared_ptr<MUPDownloadRequestOperation>& done, const plat::Value&) {
            Running::release(done);
            if (result) result(true, std::nullopt);
        },
        [result, query, model](const std::shared_ptr<MUPDownloadRequestOperation>& done, const plat::Error& error) {
            Running::release(done);
            if (result) result(false, CSErrorCode::getTDWErrorWithMUPDownloadError(error));
            record(done, query, error, model);
        });
    // The caller may drop the operation it gets back: it runs to its end.
    Running::keep(op);
    op->start();
    return op;
}

}  // namespace CSDownloadWalk
