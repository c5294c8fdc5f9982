#pragma once
// What the session demultiplexer keeps about one task: the task, the object
// that receives its events, the run loop of the thread that made the task
// and the run-loop modes for delivery.
//
// Thread safety: every member may be called from any thread (the delegate
// and the thread are guarded; the task and the modes never change).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/RunLoop.h"
#include "plat/URLSessionDelegate.h"
#include "plat/URLSessionTask.h"

class MUPNSURLSessionDemuxTaskInfo {
public:
    /// The default run-loop mode, the one delivery mode when none is given.
    static constexpr const char* kDefaultRunLoopMode = "kCFRunLoopDefaultMode";

    /// Stores the values with the calling thread's run loop.
    static std::shared_ptr<MUPNSURLSessionDemuxTaskInfo> initWithTask(
        std::shared_ptr<plat::URLSessionDataTask> task, std::shared_ptr<plat::URLSessionDelegate> delegate,
        std::vector<std::string> modes);

    const std::shared_ptr<plat::URLSessionDataTask>& task() const { return task_; }
    std::shared_ptr<plat::URLSessionDelegate> delegate() const;
    std::shared_ptr<plat::RunLoop> thread() const;
    const std::vector<std::string>& modes() const { return modes_; }

    /// Runs `block` on the stored thread's run loop in a later turn, without
    /// waiting; dropped once the info was invalidated. (The platform's run
    /// loops have a single mode, so the modes are kept for the record.)
    void performBlock(std::function<void()> block);
    /// Drops the delegate and the thread.
    void invalidate();

private:
    struct Tag {};

public:
    MUPNSURLSessionDemuxTaskInfo(Tag, std::shared_ptr<plat::URLSessionDataTask> task,
                                 std::shared_ptr<plat::URLSessionDelegate> delegate, std::vector<std::string> modes);

private:
    const std::shared_ptr<plat::URLSessionDataTask> task_;
    const std::vector<std::string> modes_;
    mutable std::mutex mutex_;
    std::shared_ptr<plat::URLSessionDelegate> delegate_;
    std::shared_ptr<plat::RunLoop> thread_;
};
