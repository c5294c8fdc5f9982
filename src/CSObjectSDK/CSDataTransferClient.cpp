#include "CSObjectSDK/CSDataTransferClient.h"

#include <map>
#include <mutex>
#include <variant>

#include "CSObjectSDK/CSDataTransferDownLoader.h"
#include "CSObjectSDK/CSDataTransferUploader.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Exception.h"
#include "plat/FileManager.h"

namespace {

using Transfer = std::variant<std::shared_ptr<CSDataTransferUploader>, std::shared_ptr<CSDataTransferDownLoader>>;

struct Tables {
    std::mutex mutex;
    std::map<std::string, Transfer> tasks;
    std::map<std::string, std::shared_ptr<plat::Object>> listeners;
};

Tables& tables() {
    static Tables shared;
    return shared;
}

bool present(const plat::Value& value) { return !value.isNil() && !value.isNull(); }

/// Records the transfer unless its id runs already.
bool claim(const std::string& taskId, Transfer transfer) {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    return t.tasks.emplace(taskId, std::move(transfer)).second;
}

void release(const std::string& taskId) {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    t.tasks.erase(taskId);
    t.listeners.erase(taskId);
}

std::optional<Transfer> transferOf(const std::string& taskId) {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    auto it = t.tasks.find(taskId);
    if (it == t.tasks.end()) return std::nullopt;
    return it->second;
}

void recordListener(const std::string& taskId, std::shared_ptr<plat::Object> listener) {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    if (!t.listeners.emplace(taskId, std::move(listener)).second) {
        MUPLogWarn("该监听器正在使用,请重新初始化监听器");
    }
}

void forgetListener(const std::string& taskId) {
    auto& t = tables();
    std::unique_lock lock(t.mutex);
    if (t.listeners.erase(taskId) == 0) {
        lock.unlock();
        MUPLogWarn("该监听器不存在");
        throw plat::Exception(CSDataTransferClient::kListenerExceptionName, "该监听器不存在无法进行移除");
    }
}

void requireTaskId(const std::string& taskId, bool hasListener) {
    if (taskId.empty() || !hasListener) throw plat::Exception(CSDataTransferClient::kExceptionName, "taskId不能为空");
}

template <class Operator>
std::shared_ptr<Operator> operatorOf(const std::string& taskId) {
    auto transfer = transferOf(taskId);
    if (!transfer) return nullptr;
    auto* found = std::get_if<std::shared_ptr<Operator>>(&*transfer);
    return found ? *found : nullptr;
}

template <class Operator>
std::optional<std::string> launch(const std::shared_ptr<Operator>& transfer, const char* duplicateText) {
    const std::string taskId = transfer->taskId();
    if (!claim(taskId, transfer)) {
        MUPLogWarn("%@", std::string(duplicateText));
        return std::nullopt;
    }
    if (!transfer->start([](const std::string& id) { release(id); })) {
        release(taskId);
        return std::nullopt;
    }
    return taskId;
}

} // namespace

std::shared_ptr<CSDataTransferClient> CSDataTransferClient::init() { return std::make_shared<CSDataTransferClient>(); }

std::optional<std::string> CSDataTransferClient::uploadAsync(const std::string& localPath,
                                                             const std::string& remotePath,
                                                             const plat::Value& searchTag,
                                                             std::shared_ptr<IGetSession> provider) {
    if (localPath.empty() || remotePath.empty() || !present(searchTag)) return std::nullopt;
    if (!plat::FileManager::exists(localPath)) {
        MUPLogError("参数错误");
        return std::nullopt;
    }
    auto uploader = CSDataTransferUploader::initWithFile(localPath, remotePath, std::move(provider));
    if (!uploader) return std::nullopt;
    return launch(uploader, "该任务已经在进行了,请不要重复进行此任务");
}

std::optional<std::string> CSDataTransferClient::downloadAsync(const std::string& localPath,
                                                               const std::string& remotePath,
                                                               const plat::Value& searchTag,
                                                               std::shared_ptr<IGetSession> provider) {
    if (localPath.empty() || remotePath.empty() || !present(searchTag) || !provider) return std::nullopt;
    return launch(CSDataTransferDownLoader::init(remotePath, localPath, std::move(provider)), "已经该任务在进行了");
}

void CSDataTransferClient::stopTask(const std::string& taskId) {
    if (auto downloader = operatorOf<CSDataTransferDownLoader>(taskId)) downloader->stop();
}

void CSDataTransferClient::addUploadProcessListen(const std::shared_ptr<CSUploadProcessListener>& listener,
                                                  const std::string& taskId) {
    requireTaskId(taskId, listener != nullptr);
    auto uploader = operatorOf<CSDataTransferUploader>(taskId);
    if (!uploader) return;  // ended already: a late listener hears nothing
    recordListener(taskId, listener);
    uploader->setListener(listener);
}

void CSDataTransferClient::addDownloadProcessListen(const std::shared_ptr<CSDownloadProcessListener>& listener,
                                                    const std::string& taskId) {
    requireTaskId(taskId, listener != nullptr);
    auto downloader = operatorOf<CSDataTransferDownLoader>(taskId);
    if (!downloader) return;
    recordListener(taskId, listener);
    downloader->setListener(listener);
}

void CSDataTransferClient::removeUploadProcessListen(const std::shared_ptr<CSUploadProcessListener>&,
                                                     const std::string& taskId) {
    if (auto uploader = operatorOf<CSDataTransferUploader>(taskId)) uploader->setListener(nullptr);
    forgetListener(taskId);
}

void CSDataTransferClient::removeDownloadProcessListen(const std::shared_ptr<CSDownloadProcessListener>&,
                                                       const std::string& taskId) {
    if (auto downloader = operatorOf<CSDataTransferDownLoader>(taskId)) downloader->setListener(nullptr);
    forgetListener(taskId);
}

bool CSDataTransferClient::isRunning(const std::string& taskId) { return transferOf(taskId).has_value(); }

void CSDataTransferClient::resetForTesting() {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    t.tasks.clear();
    t.listeners.clear();
}
