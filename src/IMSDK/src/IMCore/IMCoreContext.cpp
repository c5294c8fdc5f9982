#include "IMSDK/src/IMCore/IMCoreContext.h"

#include "IMSDK/src/Util/IMLog.h"

IMCoreContext::IMCoreContext()
    : serviceQueue_(plat::DispatchQueue::makeSerial(kServiceQueueLabel)),
      userQueue_(plat::DispatchQueue::makeSerial(kUserQueueLabel)) {}

std::shared_ptr<IMCoreContext> IMCoreContext::init() { return std::shared_ptr<IMCoreContext>(new IMCoreContext()); }

IMCoreContext::~IMCoreContext() { IMLogDebug("%@", std::string("<IMCoreContext>")); }

std::string IMCoreContext::uid() const {
    std::lock_guard lock(mutex_);
    return uid_;
}

void IMCoreContext::setUid(std::string uid) {
    std::lock_guard lock(mutex_);
    uid_ = std::move(uid);
}

std::shared_ptr<IMCoreMessageDispatcher> IMCoreContext::dispatcher() const {
    std::lock_guard lock(mutex_);
    return dispatcher_.lock();
}

void IMCoreContext::setDispatcher(const std::shared_ptr<IMCoreMessageDispatcher>& dispatcher) {
    std::lock_guard lock(mutex_);
    dispatcher_ = dispatcher;
}

std::shared_ptr<IMSocketClient> IMCoreContext::socketClient() const {
    std::lock_guard lock(mutex_);
    return socketClient_.lock();
}

void IMCoreContext::setSocketClient(const std::shared_ptr<IMSocketClient>& socketClient) {
    std::lock_guard lock(mutex_);
    socketClient_ = socketClient;
}

void IMCoreContext::addCoreMessage(const IMCoreMessagePtr& message, std::uint32_t seq) {
    std::lock_guard lock(mutex_);
    coreMessageCache_[seq] = message;
}

IMCoreMessagePtr IMCoreContext::getCoreMessage(std::uint32_t seq) const {
    std::lock_guard lock(mutex_);
    auto it = coreMessageCache_.find(seq);
    return it == coreMessageCache_.end() ? nullptr : it->second;
}

IMCoreMessagePtr IMCoreContext::removeCoreMessage(std::uint32_t seq) {
    std::lock_guard lock(mutex_);
    auto it = coreMessageCache_.find(seq);
    if (it == coreMessageCache_.end()) return nullptr;
    auto message = std::move(it->second);
    coreMessageCache_.erase(it);
    return message;
}
