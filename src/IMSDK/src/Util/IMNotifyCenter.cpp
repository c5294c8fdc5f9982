#include "IMSDK/src/Util/IMNotifyCenter.h"

#include <exception>

#include "MUPFoundationProfiler/MUPLog.h"

std::shared_ptr<IMNotifyCenter> IMNotifyCenter::init() { return initWithNotifyQueue(plat::DispatchQueue::main()); }

std::shared_ptr<IMNotifyCenter> IMNotifyCenter::initWithNotifyQueue(std::shared_ptr<plat::DispatchQueue> queue) {
    return std::shared_ptr<IMNotifyCenter>(new IMNotifyCenter(queue ? std::move(queue) : plat::DispatchQueue::main()));
}

void IMNotifyCenter::addDelegate(const std::shared_ptr<IMNotifyObserver>& observer) { responders_.add(observer); }

void IMNotifyCenter::removeDelegate(const std::shared_ptr<IMNotifyObserver>& observer) { responders_.remove(observer); }

void IMNotifyCenter::notifyServiceDelegate(std::string selector, Perform perform) {
    auto self = std::static_pointer_cast<IMNotifyCenter>(shared_from_this());
    notifyQueue_->async([self, selector = std::move(selector), perform = std::move(perform)] {
        for (const auto& observer : self->responders_.live()) {
            if (!observer->respondsToSelector(selector)) continue;
            try {
                perform(*observer);
            } catch (const std::exception& e) {
                MUPLogWarn("catch notifyServiceDelegate exception: %@", std::string(e.what()));
            } catch (...) {
                MUPLogWarn("catch notifyServiceDelegate exception: %@", std::string("unknown exception"));
            }
        }
    });
}
