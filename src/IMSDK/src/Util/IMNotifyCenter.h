#pragma once
// A small set of observers called on one queue: the engine's observers on the
// main queue (the service manager's centre) and the core observers on
// "im.user.queue" (the core manager's centre).
//
// Observers are held weakly and once each, in the order they were added; one
// that goes away simply drops out. Each observer declares the optional
// operations it implements (respondsToSelector), and a notification reaches
// only the observers that implement its operation.
//
// notifyServiceDelegate queues one task on the notify queue; the task takes a
// snapshot of the observers when it runs (so an observer added after the post
// but before the task ran is told, one removed or released meanwhile is not)
// and calls `perform` for each responding observer inside an exception guard:
// a caught exception is logged as a warning "catch notifyServiceDelegate
// exception: ..." and delivery goes on with the next observer. Because each
// notification is one task on a serial queue, observers see notifications in
// posting order.
//
// Thread safety: every member from any thread; adding, removing and the
// snapshot take the centre's lock, the calls run without it.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "plat/DispatchQueue.h"
#include "plat/Object.h"
#include "plat/WeakObserverList.h"

// The side of an observer that the centre sees.
class IMNotifyObserver {
public:
    virtual ~IMNotifyObserver() = default;
    /// Whether the observer implements the operation named by `selector`
    /// ("onConnectionStatusChange:").
    virtual bool respondsToSelector(std::string_view selector) const = 0;
};

// An observer whose optional operations are listed when it is made.
class IMDeclaredObserver : public IMNotifyObserver {
public:
    explicit IMDeclaredObserver(std::set<std::string, std::less<>> implemented)
        : implemented_(std::move(implemented)) {}
    bool respondsToSelector(std::string_view selector) const override { return implemented_.contains(selector); }

private:
    const std::set<std::string, std::less<>> implemented_;
};

class IMNotifyCenter : public plat::Object {
public:
    using Perform = std::function<void(IMNotifyObserver& observer)>;

    /// A centre calling its observers on the main queue.
    static std::shared_ptr<IMNotifyCenter> init();
    /// A centre calling its observers on `queue`.
    static std::shared_ptr<IMNotifyCenter> initWithNotifyQueue(std::shared_ptr<plat::DispatchQueue> queue);

    std::string className() const override { return "IMNotifyCenter"; }

    void addDelegate(const std::shared_ptr<IMNotifyObserver>& observer);
    void removeDelegate(const std::shared_ptr<IMNotifyObserver>& observer);
    void notifyServiceDelegate(std::string selector, Perform perform);

    const std::shared_ptr<plat::DispatchQueue>& notifyQueue() const { return notifyQueue_; }

private:
    explicit IMNotifyCenter(std::shared_ptr<plat::DispatchQueue> queue) : notifyQueue_(std::move(queue)) {}

    const std::shared_ptr<plat::DispatchQueue> notifyQueue_;
    plat::WeakObserverList<IMNotifyObserver> responders_;
};
