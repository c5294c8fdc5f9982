#include "CommonFileTransmission/CommonDowdloaderNotifyCenter.h"

#include <algorithm>

void CommonDowdloaderNotifyCenter::addDelegate(const std::shared_ptr<ICommonDownloaderObserver>& responder) {
    if (!responder) return;
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(responders_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : responders_) {
        if (weak.lock() == responder) return;
    }
    responders_.push_back(responder);
}

void CommonDowdloaderNotifyCenter::removeDelegate(const std::shared_ptr<ICommonDownloaderObserver>& responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(responders_, [&](const auto& weak) {
        auto live = weak.lock();
        return !live || live == responder;
    });
}

void CommonDowdloaderNotifyCenter::notifyServiceDelegate(std::function<void(ICommonDownloaderObserver&)> perform) {
    std::vector<std::weak_ptr<ICommonDownloaderObserver>> snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        snapshot = responders_;
    }
    notifyQueue_->async([snapshot = std::move(snapshot), perform = std::move(perform)] {
        for (const auto& weak : snapshot) {
            if (auto responder = weak.lock()) perform(*responder);
        }
    });
}
