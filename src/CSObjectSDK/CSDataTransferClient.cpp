#include "CSObjectSDK/CSDataTransferClient.h"

#include <map>
#include <mutex>

#include "CSObjectSDK/CSDataTransferDownLoader.h"
#include "CSObjectSDK/CSDataTransferUploader.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Exception.h"
#include "plat/FileManager.h"

namespace {

using Transfer = std::shared_ptr<CSDataTransferOperater>;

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

void requireTaskId(const std::string& taskId, bool hasListener) {
    if (taskId.empty() || !hasListener) throw plat::Exception(CSDataTransferClient::kExceptionName, "taskId不能为空");
}

template <class Operator>
std::shared_ptr<Operator> operatorOf(const std::string& taskId) {
    auto transfer = transferOf(taskId);
    return transfer ? std::dynamic_pointer_cast<Operator>(*transfer) : nullptr;
}

/// The admission of a new transfer: records it unless its id runs already.
struct Admission {
    Transfer transfer;
    const char* duplicateText;
    bool claimed = false;
    bool operator()(const std::string& taskId) {
        claimed = claim(taskId, transfer);
        if (!claimed) MUPLogWarn("%@", std::string(duplicateText));
        return claimed;
    }
};

}  // namespace

std::shared_ptr<CSDataTransferOperater> CSLocalTasksManage::createDataTransferOperater(std::int64_t kind) {
    switch (kind) {
        case 0: return CSDataTransferUploader::init();
        case 1: return CSDataTransferDownLoader::shareDownloaderInstance();
        default: return nullptr;
    }
}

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
    auto uploader = std::static_pointer_cast<CSDataTransferUploader>(CSLocalTasksManage::createDataTransferOperater(0));
    auto admission = std::make_shared<Admission>(Admission{uploader, "该任务已经在进行了,请不要重复进行此任务"});
    auto taskId = uploader->uploadFile(
        localPath, remotePath, std::move(provider), [admission](const std::string& id) { return (*admission)(id); },
        [](const std::string& id) { release(id); });
    if (!taskId && admission->claimed) release(uploader->taskId());
    admission->transfer.reset();
    return taskId;
}

std::optional<std::string> CSDataTransferClient::downloadAsync(const std::string& localPath,
                                                               const std::string& remotePath,
                                                               const plat::Value& searchTag,
                                                               std::shared_ptr<IGetSession> provider) {
    if (localPath.empty() || remotePath.empty() || !present(searchTag) || !provider) return std::nullopt;
    auto downloader =
        std::static_pointer_cast<CSDataTransferDownLoader>(CSLocalTasksManage::createDataTransferOperater(1));
    auto admission = std::make_shared<Admission>(Admission{downloader, "已经该任务在进行了"});
    auto taskId = downloader->downloadFile(
        remotePath, localPath, std::move(provider), [admission](const std::string& id) { return (*admission)(id); },
        [](const std::string& id) { release(id); });
    if (!taskId && admission->claimed) release(CSDataTransferDownLoader::downloadTaskId(remotePath, localPath));
    admission->transfer.reset();
    return taskId;
}

void CSDataTransferClient::stopTask(const std::string& taskId) {
    if (auto transfer = transferOf(taskId)) (*transfer)->stop(taskId);
}

bool CSDataTransferClient::addProcessListener(const std::string& taskId,
                                              const std::shared_ptr<plat::Object>& processListener) {
    if (taskId.empty() || !processListener) return false;
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    if (!t.listeners.emplace(taskId, processListener).second) {
        MUPLogWarn("该监听器正在使用,请重新初始化监听器");
        return false;
    }
    return true;
}

bool CSDataTransferClient::removeProcessListener(const std::string& taskId,
                                                 const std::shared_ptr<plat::Object>& processListener) {
    MUPLogDebug("processListener=%@", processListener ? processListener->description() : std::string("(null)"));
    auto& t = tables();
    std::unique_lock lock(t.mutex);
    if (t.listeners.erase(taskId) == 0) {
        lock.unlock();
        MUPLogWarn("该监听器不存在");
        throw plat::Exception(CSDataTransferClient::kListenerExceptionName, "该监听器不存在无法进行移除");
    }
    lock.unlock();
    MUPLogInfo("移除监听器成功");
    return true;
}

void CSDataTransferClient::addUploadProcessListen(const std::shared_ptr<CSUploadProcessListener>& listener,
                                                  const std::string& taskId) {
    requireTaskId(taskId, listener != nullptr);
    auto uploader = operatorOf<CSDataTransferUploader>(taskId);
    if (!uploader) return;  // ended already: a late listener hears nothing
    addProcessListener(taskId, listener);
    uploader->addUploadProcessListen(listener, taskId);
}

void CSDataTransferClient::addDownloadProcessListen(const std::shared_ptr<CSDownloadProcessListener>& listener,
                                                    const std::string& taskId) {
    requireTaskId(taskId, listener != nullptr);
    auto downloader = operatorOf<CSDataTransferDownLoader>(taskId);
    if (!downloader) return;
    addProcessListener(taskId, listener);
    downloader->addDownloadProcessListen(listener, taskId);
}

void CSDataTransferClient::removeUploadProcessListen(const std::shared_ptr<CSUploadProcessListener>& listener,
                                                     const std::string& taskId) {
    if (auto uploader = operatorOf<CSDataTransferUploader>(taskId))
        uploader->removeUploadProcessListen(listener, taskId);
    removeProcessListener(taskId, listener);
}

void CSDataTransferClient::removeDownloadProcessListen(const std::shared_ptr<CSDownloadProcessListener>& listener,
                                                       const std::string& taskId) {
    if (auto downloader = operatorOf<CSDataTransferDownLoader>(taskId)) {
        downloader->removeDownloadProcessListen(listener, taskId);
    }
    removeProcessListener(taskId, listener);
}

bool CSDataTransferClient::isRunning(const std::string& taskId) { return transferOf(taskId).has_value(); }

void CSDataTransferClient::resetForTesting() {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    t.tasks.clear();
    t.listeners.clear();
}
