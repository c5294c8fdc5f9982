#include "MUPFoundationNetworking/MUPNSURLSessionDemuxTaskInfo.h"

std::shared_ptr<MUPNSURLSessionDemuxTaskInfo> MUPNSURLSessionDemuxTaskInfo::initWithTask(
    std::shared_ptr<plat::URLSessionDataTask> task, std::shared_ptr<plat::URLSessionDelegate> delegate,
    std::vector<std::string> modes) {
    return std::make_shared<MUPNSURLSessionDemuxTaskInfo>(Tag{}, std::move(task), std::move(delegate),
                                                          std::move(modes));
}

MUPNSURLSessionDemuxTaskInfo::MUPNSURLSessionDemuxTaskInfo(Tag, std::shared_ptr<plat::URLSessionDataTask> task,
                                                           std::shared_ptr<plat::URLSessionDelegate> delegate,
                                                           std::vector<std::string> modes)
    : task_(std::move(task)),
      modes_(std::move(modes)),
      delegate_(std::move(delegate)),
      thread_(plat::RunLoop::current().shared_from_this()) {}

std::shared_ptr<plat::URLSessionDelegate> MUPNSURLSessionDemuxTaskInfo::delegate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return delegate_;
}

std::shared_ptr<plat::RunLoop> MUPNSURLSessionDemuxTaskInfo::thread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_;
}

void MUPNSURLSessionDemuxTaskInfo::performBlock(std::function<void()> block) {
    auto loop = thread();
    if (!loop || !block) return;
    loop->perform(std::move(block));
}

void MUPNSURLSessionDemuxTaskInfo::invalidate() {
    std::lock_guard<std::mutex> lock(mutex_);
    delegate_.reset();
    thread_.reset();
}
