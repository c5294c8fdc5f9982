#pragma once
// What a caller attaches to a transfer to hear about it: progress (bytes of
// this step, total so far, total expected), success and failure. The
// transfer writes totalBytesRead before it reports progress.
//
// Thread safety: blocks may be set and reports made from any thread; a block
// runs on the reporting thread (the main queue for transfers), outside the
// listener's lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "plat/Error.h"
#include "plat/Object.h"

template <class SuccessValue>
class CSTaskProcessListener : public plat::Object {
public:
    using Progress = std::function<void(std::int64_t, std::int64_t, std::int64_t)>;
    using Success = std::function<void(const SuccessValue&)>;
    using Failure = std::function<void(const plat::Error&)>;

    void onNotifyProcess(Progress block) { set(progress_, std::move(block)); }
    void onNotifySuccess(Success block) { set(success_, std::move(block)); }
    void onNotifyFailure(Failure block) { set(failure_, std::move(block)); }

    std::uint64_t totalBytesRead() const { return totalBytesRead_.load(); }

    void notifyProgress(std::int64_t bytes, std::int64_t total, std::int64_t expected) {
        totalBytesRead_.store(total < 0 ? 0 : static_cast<std::uint64_t>(total));
        if (auto block = get(progress_)) block(bytes, total, expected);
    }
    void notifySuccess(const SuccessValue& value) {
        if (auto block = get(success_)) block(value);
    }
    void notifyFailure(const plat::Error& error) {
        if (auto block = get(failure_)) block(error);
    }

protected:
    Progress progressBlock() const { return get(progress_); }
    Success successBlock() const { return get(success_); }
    Failure failureBlock() const { return get(failure_); }

private:
    template <class F>
    void set(F& slot, F block) {
        std::lock_guard lock(mutex_);
        slot = std::move(block);
    }
    template <class F>
    F get(const F& slot) const {
        std::lock_guard lock(mutex_);
        return slot;
    }

    mutable std::mutex mutex_;
    Progress progress_;
    Success success_;
    Failure failure_;
    std::atomic<std::uint64_t> totalBytesRead_{0};
};
