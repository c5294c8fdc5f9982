#pragma once
// The one HTTP request manager of every object upload, and the table of
// task ids known to be running (the client itself never fills it).
//
// Thread safety: every member may be called from any thread; the fields are
// guarded by a mutex.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "plat/Object.h"

class CSOperationHandlePool : public plat::Object {
public:
    std::string className() const override { return "CSOperationHandlePool"; }

    /// The one pool, made on first use.
    static std::shared_ptr<CSOperationHandlePool> shareOperationHandle();

    /// Makes the manager when there is none. No (after the log line "该任务已经在
    /// 进行了") when `taskIds` holds the id and the manager's queue runs an
    /// operation named by it; yes otherwise.
    bool handleOperationWithTaskId(const std::string& taskId);

    std::optional<std::map<std::string, std::string>> taskIds() const;
    void setTaskIds(std::optional<std::map<std::string, std::string>> taskIds);
    /// The manager, made on first use.
    std::shared_ptr<MUPHttpRequestOperationManager> mupHttpRequestManager();
    void setMupHttpRequestManager(std::shared_ptr<MUPHttpRequestOperationManager> manager);

private:
    mutable std::mutex mutex_;
    std::optional<std::map<std::string, std::string>> taskIds_;
    std::shared_ptr<MUPHttpRequestOperationManager> manager_;
};
