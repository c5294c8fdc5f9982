#pragma once
// What the object-service client's operators share: the uploader (one per
// upload) and the downloader (one per process, serving every download by
// task id) are both made by CSLocalTasksManage and recorded by
// CSDataTransferClient under their task ids.
//
// Thread safety: as the operators say.

#include <cstdint>
#include <memory>
#include <string>

#include "plat/Object.h"

class CSDataTransferOperater : public plat::Object {
public:
    /// Stops the transfer with this id, when the operator can (downloads only).
    virtual void stop(const std::string& taskId) = 0;
};

class CSLocalTasksManage {
public:
    CSLocalTasksManage() = delete;
    /// 0: a new uploader; 1: the shared downloader; any other kind: null.
    static std::shared_ptr<CSDataTransferOperater> createDataTransferOperater(std::int64_t kind);
};
