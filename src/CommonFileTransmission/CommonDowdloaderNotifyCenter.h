#pragma once
// The observers of one download manager, held weakly, told of every state
// change of a record on the notify queue (the main queue unless given).
//
// Thread safety: the member set is guarded by the centre's own lock; every
// member may be called from any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "CommonFileTransmission/CommonFileInfo.h"
#include "plat/DispatchQueue.h"

class ICommonDownloaderObserver {
public:
    virtual ~ICommonDownloaderObserver() = default;
    virtual void onCommonFileDownloadStateChanged(const std::shared_ptr<CommonFileInfo>& file) { (void)file; }
};

class CommonDowdloaderNotifyCenter {
public:
    CommonDowdloaderNotifyCenter() : notifyQueue_(plat::DispatchQueue::main()) {}
    explicit CommonDowdloaderNotifyCenter(std::shared_ptr<plat::DispatchQueue> notifyQueue)
        : notifyQueue_(std::move(notifyQueue)) {}

    void addDelegate(const std::shared_ptr<ICommonDownloaderObserver>& responder);
    void removeDelegate(const std::shared_ptr<ICommonDownloaderObserver>& responder);
    /// Posts a pass over a snapshot of the live members to the notify queue.
    void notifyServiceDelegate(std::function<void(ICommonDownloaderObserver&)> perform);

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<ICommonDownloaderObserver>> responders_;
    std::shared_ptr<plat::DispatchQueue> notifyQueue_;
};
