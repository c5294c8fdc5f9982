#include "ContentServiceSDK/CSDentryFileUpload.h"

#include <unistd.h>

#include "ContentServiceSDK/CSDentryUpload.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSExceptionModel.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "plat/DispatchQueue.h"

using plat::Value;
using Exchange = CSUploadRequest::Exchange;

namespace {

/// Progress of one request counted over the whole file.
MUPProgressBlock overWholeFile(const MUPProgressBlock& progress, std::uint64_t before, std::uint64_t total) {
    if (!progress) return nullptr;
    return [progress, before, total](std::uint64_t now, std::int64_t sofar, std::int64_t) {
        progress(now, static_cast<std::int64_t>(before) + sofar, static_cast<std::int64_t>(total));
    };
}

}  // namespace

std::shared_ptr<CSDentryFileUpload> CSDentryFileUpload::initWithEntry(const CSDentry& entry) {
    return std::make_shared<CSDentryFileUpload>(entry);
}

CSDentryFileUpload::CSDentryFileUpload(const CSDentry& entry) {
    // What the upload reads of the entry, copied: the caller's object is never changed.
    entry_.dentryId = entry.dentryId;
    entry_.parentId = entry.parentId;
    entry_.path = entry.path;
    entry_.name = entry.name;
    entry_.otherName = entry.otherName;
    entry_.info = entry.info;
    entry_.scope = entry.scope;
    entry_.inode = entry.inode ? std::make_shared<CSInode>(*entry.inode) : std::make_shared<CSInode>();
}

bool CSDentryFileUpload::isPaused() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return paused_;
}

void CSDentryFileUpload::pauseCSUpload() {
    std::shared_ptr<MUPHTTPRequestOperation> operation;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!requestOperation_ || paused_) return;
        paused_ = true;
        // A request whose answer was already taken is not cancelled: its chunk is
        // done, and the upload waits before the next one.
        if (!ended_ && !requestOperation_->isFinished()) operation = requestOperation_;
    }
    if (operation) operation->cancel();
}

void CSDentryFileUpload::resumeCSUpload() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!paused_) return;
    paused_ = false;
    // Only a request that pause stopped before its answer is sent again.
    if (requestOperation_ && !ended_) opercationAllCancel_ = true;
    wake_.notify_all();
}

std::shared_ptr<MUPHTTPRequestOperation> CSDentryFileUpload::requestOperation() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return requestOperation_;
}

std::pair<Exchange, int> CSDentryFileUpload::sendWithAttempts(const std::string& url, const plat::Dictionary& fields,
                                                              const CSUploadContent& part,
                                                              const MUPProgressBlock& progress,
                                                              plat::Error* openError) {
    std::weak_ptr<plat::Object> weak = weak_from_this();
    for (int attempt = 0;;) {
        std::uint64_t serial = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // A pause that came after the last chunk's answer holds the next chunk.
            wake_.wait(lock, [this] { return !paused_; });
            serial = ++requestSerial_;
            ended_.reset();
            opercationAllCancel_ = false;
        }
        // The chunk's end and a pause are one decision under the mutex: an answer
        // that arrived is taken (and its chunk counts as sent) even when a pause
        // came after it; only a request stopped without an answer waits for
        // resume and is sent again.
        auto done = [weak, serial](const Exchange& exchange) {
            auto self = std::static_pointer_cast<CSDentryFileUpload>(weak.lock());
            if (!self) return;
            std::lock_guard<std::mutex> hold(self->mutex_);
            if (serial != self->requestSerial_) return;  // superseded
            if (self->paused_ && exchange.status == 0) return;
            self->ended_ = exchange;
            // Answered before the pause's cancel reached it: the answer stands.
            if (exchange.status == 200 && exchange.operation && exchange.operation->isCancelled()) {
                self->ended_->error.reset();
            }
            self->wake_.notify_all();
        };
        auto operation = CSUploadRequest::start(url, fields, entry_, part, progress, done, openError);
        if (!operation)
            return {Exchange{nullptr, openError ? std::optional<plat::Error>(*openError) : std::nullopt, 0}, attempt};
        std::unique_lock<std::mutex> lock(mutex_);
        requestOperation_ = operation;
        wake_.wait(lock, [this] { return ended_.has_value() || opercationAllCancel_; });
        requestOperation_.reset();
        if (!ended_) {
            opercationAllCancel_ = false;  // resumed: the same request again
            continue;
        }
        Exchange exchange = *ended_;
        lock.unlock();
        if (exchange.error && attempt + 1 < CSDentryUpload::kMaxAttempts) {
            ++attempt;
            continue;
        }
        return {exchange, attempt};
    }
}

void CSDentryFileUpload::CSMutipleUploadWithLocalPath(const std::string& localPath,
                                                      const std::shared_ptr<CSExtendUploadData>& extend,
                                                      const std::string& session, std::uint64_t chunkSize,
                                                      bool selectHttps, const MUPProgressBlock& uploadProgressBlock,
                                                      const Success& success, const Failure& failure) {
    auto fail = [&failure](const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Error& error) {
        if (!failure) return;
        plat::DispatchQueue::main()->async([failure, operation, error] { failure(operation, error); });
    };
    auto content = CSUploadContent::fromFile(localPath);
    if (!content || content.value().length() == 0) {
        MUPLogError("文件数据为空");
        plat::Error error;
        CSParameterError(&error);
        fail(nullptr, error);
        return;
    }
    const std::uint64_t fileSize = content.value().length();
    const std::uint64_t size = chunkSize == 0 || chunkSize > fileSize ? kDefaultChunkSize : chunkSize;
    if (entry_.inode->size == 0) entry_.inode->size = fileSize;
    if (!CSEnvironment::currentUploadURLWithIndex(0, false)) {
        CSEnvironment::shareInstance()->setUploadHosts(
            CSEnvironment::reqContentServiceUploadHostWithHttps(selectHttps));
    }
    plat::Error fieldError;
    auto fields = CSDentryUpload::uploadParamWithData(entry_, 0, fileSize, session, extend, &fieldError);
    if (!fields) {
        fail(nullptr, fieldError);
        return;
    }
    const std::string url = CSUploadRequest::uploadAddress(session);

    // Ends one request: true to go on with the next chunk.
    auto settle = [&](const Exchange& exchange, int attempt, bool last) {
        auto model = CSExceptionModel::modelStartingNow();
        if (!exchange.error && exchange.status == 200) {
            if (attempt != 0)
                CSUploadRequest::record(exchange, *fields, attempt, "success", session, std::nullopt, model);
            if (!last) return true;
            auto outcome = CSUploadRequest::entryFromAnswer(exchange);
            if (outcome.entry && success) {
                auto operation = exchange.operation;
                auto created = outcome.entry;
                plat::DispatchQueue::main()->async([success, operation, created] { success(operation, created); });
            } else if (!outcome.entry) {
                fail(exchange.operation, *outcome.error);
            }
            return true;
        }
        const plat::Error error = exchange.error.value_or(plat::Error::make(
            CSErrorDomain, 0, "The upload was answered with status " + std::to_string(exchange.status) + "."));
        CSUploadRequest::record(exchange, *fields, attempt, "failed", session, entry_.name, model);
        fail(exchange.operation, error);
        return false;
    };

    if (fileSize <= kDefaultChunkSize) {
        plat::Error openError;
        auto [exchange, attempt] = sendWithAttempts(url, *fields, content.value(),
                                                    overWholeFile(uploadProgressBlock, 0, fileSize), &openError);
        settle(exchange, attempt, true);
        return;
    }

    const std::uint64_t count = (fileSize + size - 1) / size;
    plat::Error statusError;
    const Value status = CSDentryUpload::uploadStatus(entry_, session, static_cast<std::uint32_t>(count), &statusError);
    std::uint64_t start = 0;
    if (const auto* held = status.getDictionary()) {
        start = held->size();
    } else if (!statusError.domain().empty() && tdw_errorCode(statusError) != CSDentryUpload::kChunkNotFoundCode) {
        fail(nullptr, statusError);
        return;
    }
    for (std::uint64_t i = start; i < count; ++i) {
        const std::uint64_t pos = i * size;
        const std::uint64_t length = i + 1 == count ? fileSize - pos : size;
        fields->set("pos", Value(static_cast<std::int64_t>(pos)));
        fields->set("chunkSize", Value(static_cast<std::int64_t>(length)));
        fields->set("chunk", Value(static_cast<std::int64_t>(i)));
        fields->set("chunks", Value(static_cast<std::int64_t>(count)));
        plat::Error openError;
        auto [exchange, attempt] = sendWithAttempts(url, *fields, content.value().slice(pos, length),
                                                    overWholeFile(uploadProgressBlock, pos, fileSize), &openError);
        if (!settle(exchange, attempt, i + 1 == count)) return;
    }
}

void CSDentryFileUpload::CSMutipleUploadWithLocalPath(const std::string& localPath,
                                                      const std::shared_ptr<CSExtendUploadData>& extend,
                                                      const std::string& session,
                                                      const MUPProgressBlock& uploadProgressBlock,
                                                      const Success& success, const Failure& failure) {
    CSMutipleUploadByHttpsFlag(localPath, extend, session, 0, false, uploadProgressBlock, success, failure);
}

void CSDentryFileUpload::CSMutipleUploadByHttps(const std::string& session,
                                                const std::shared_ptr<CSExtendUploadData>& extend,
                                                const std::string& filePath, std::uint64_t chunkSize,
                                                const MUPProgressBlock& uploadProgressBlock, const Success& success,
                                                const Failure& failure) {
    CSMutipleUploadByHttpsFlag(filePath, extend, session, chunkSize, true, uploadProgressBlock, success, failure);
}

void CSDentryFileUpload::CSMutipleUploadByHttpsFlag(const std::string& localPath,
                                                    const std::shared_ptr<CSExtendUploadData>& extend,
                                                    const std::string& session, std::uint64_t chunkSize,
                                                    bool selectHttps, const MUPProgressBlock& uploadProgressBlock,
                                                    const Success& success, const Failure& failure) {
    if (::access(localPath.c_str(), F_OK) != 0) {
        MUPLogError("该路径下文件不存在");
        if (failure) {
            plat::Error error;
            CSParameterError(&error);
            plat::DispatchQueue::main()->async([failure, error] { failure(nullptr, error); });
        }
        return;
    }
    auto self = std::static_pointer_cast<CSDentryFileUpload>(shared_from_this());
    plat::DispatchQueue::global()->async(
        [self, localPath, extend, session, chunkSize, selectHttps, uploadProgressBlock, success, failure] {
            self->CSMutipleUploadWithLocalPath(localPath, extend, session, chunkSize, selectHttps, uploadProgressBlock,
                                               success, failure);
        });
}
