#pragma once
// The handle of a fail-over download: it always drives the attempt in
// progress, whose operation is replaced at each change of host.
//
// Thread safety: the current operation is guarded by a mutex, so the
// caller's pause/cancel and the attempts' replacement may run on different
// threads.

#include <memory>
#include <mutex>

#include "MUPFoundationNetworking/MUPDownloadRequestOperation.h"
#include "plat/HTTPURLResponse.h"
#include "plat/Object.h"

/// What a download handle offers its holder.
class CSDownloadOperation {
public:
    virtual ~CSDownloadOperation() = default;
    virtual void cancel() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void start() = 0;
    virtual bool isExecuting() const = 0;
    virtual bool isPaused() const = 0;
    virtual std::shared_ptr<plat::HTTPURLResponse> response() const = 0;
};

class CSDownloadIdentity : public plat::Object, public CSDownloadOperation {
public:
    std::string className() const override { return "CSDownloadIdentity"; }

    std::shared_ptr<MUPDownloadRequestOperation> operation() const;
    void setOperation(std::shared_ptr<MUPDownloadRequestOperation> operation);

    /// Cancels the current attempt and deletes its partial file.
    void cancel() override;
    void pause() override;
    void resume() override;
    void start() override;
    bool isExecuting() const override;
    bool isPaused() const override;
    std::shared_ptr<plat::HTTPURLResponse> response() const override;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<MUPDownloadRequestOperation> operation_;
};
