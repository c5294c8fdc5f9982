#include "CSObjectSDK/CSOperationHandlePool.h"

#include "MUPFoundationProfiler/MUPLog.h"

std::shared_ptr<CSOperationHandlePool> CSOperationHandlePool::shareOperationHandle() {
    static const auto pool = std::make_shared<CSOperationHandlePool>();
    return pool;
}

bool CSOperationHandlePool::handleOperationWithTaskId(const std::string& taskId) {
    auto manager = mupHttpRequestManager();
    {
        std::lock_guard lock(mutex_);
        if (!taskIds_ || !taskIds_->contains(taskId)) return true;
    }
    for (const auto& operation : manager->operationQueue()->operations()) {
        if (operation->name() == taskId) {
            MUPLogInfo("该任务已经在进行了");
            return false;
        }
    }
    return true;
}

std::optional<std::map<std::string, std::string>> CSOperationHandlePool::taskIds() const {
    std::lock_guard lock(mutex_);
    return taskIds_;
}

void CSOperationHandlePool::setTaskIds(std::optional<std::map<std::string, std::string>> taskIds) {
    std::lock_guard lock(mutex_);
    taskIds_ = std::move(taskIds);
}

std::shared_ptr<MUPHttpRequestOperationManager> CSOperationHandlePool::mupHttpRequestManager() {
    std::lock_guard lock(mutex_);
    if (!manager_) manager_ = MUPHttpRequestOperationManager::init();
    return manager_;
}

void CSOperationHandlePool::setMupHttpRequestManager(std::shared_ptr<MUPHttpRequestOperationManager> manager) {
    std::lock_guard lock(mutex_);
    manager_ = std::move(manager);
}
