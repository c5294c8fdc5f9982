#include "plat/NotificationCenter.h"

#include <algorithm>
#include <utility>

#include "plat/OperationQueue.h"

namespace plat {

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter() = default;

bool NotificationCenter::Entry::sameSender(const std::shared_ptr<Object>& other) const {
    // Identity of the control block: a new object at a freed address differs.
    return !sender.owner_before(other) && !other.owner_before(sender);
}

bool NotificationCenter::Entry::matches(const Notification& notification) const {
    if (!name.empty() && name != notification.name) return false;
    return !hasSender || (notification.object && sameSender(notification.object));
}

NotificationCenter::Token NotificationCenter::add(const void* owner, std::string name,
                                                  const std::shared_ptr<Object>& sender,
                                                  std::shared_ptr<OperationQueue> queue, Callback callback) {
    auto entry = std::make_shared<Entry>();
    entry->owner = owner;
    entry->name = std::move(name);
    entry->hasSender = static_cast<bool>(sender);
    entry->sender = sender;
    entry->queue = std::move(queue);
    entry->callback = std::move(callback);
    std::lock_guard lock(mutex_);
    entry->id = nextId_++;
    entries_.push_back(entry);
    return Token(entry->id);
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const std::shared_ptr<Object>& sender,
                                                          std::shared_ptr<OperationQueue> queue, Callback callback) {
    return add(nullptr, std::move(name), sender, std::move(queue), std::move(callback));
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const std::shared_ptr<Object>& sender,
                                                          Callback callback) {
    return add(nullptr, std::move(name), sender, nullptr, std::move(callback));
}

NotificationCenter::Token NotificationCenter::addObserverFor(const void* owner, std::string name,
                                                             const std::shared_ptr<Object>& sender, Callback callback) {
    return add(owner, std::move(name), sender, nullptr, std::move(callback));
}

Subscription NotificationCenter::observe(std::string name, const std::shared_ptr<Object>& sender,
                                         std::shared_ptr<OperationQueue> queue, Callback callback) {
    const Token token = addObserver(std::move(name), sender, std::move(queue), std::move(callback));
    return Subscription([this, token] { removeObserver(token); });
}

void NotificationCenter::removeObserver(Token token) {
    if (!token.isValid()) return;
    std::shared_ptr<Entry> removed;  // released outside the lock
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->id == token.id_; });
        if (it == entries_.end()) return;
        removed = std::move(*it);
        entries_.erase(it);
        removed->removed.store(true);
    }
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name,
                                        const std::shared_ptr<Object>& sender) {
    if (!owner) return;
    std::vector<std::shared_ptr<Entry>> removed;  // released outside the lock
    std::lock_guard lock(mutex_);
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [&](const auto& e) {
        const bool match = e->owner == owner && (name.empty() || e->name == name) && (!sender || e->sameSender(sender));
        return !match;
    });
    for (auto it = keep; it != entries_.end(); ++it) {
        (*it)->removed.store(true);
        removed.push_back(std::move(*it));
    }
    entries_.erase(keep, entries_.end());
}

void NotificationCenter::post(std::string name, std::shared_ptr<Object> sender, Value userInfo) {
    post(Notification{std::move(name), std::move(sender), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if (entry->matches(notification)) matching.push_back(entry);
        }
    }
    for (const auto& entry : matching) deliver(entry, notification);
}

void NotificationCenter::deliver(const std::shared_ptr<Entry>& entry, const Notification& notification) {
    if (entry->removed.load()) return;
    if (!entry->queue || entry->queue->isCurrent()) {
        entry->callback(notification);
        return;
    }
    auto operation = BlockOperation::make([entry, notification] {
        if (!entry->removed.load()) entry->callback(notification);
    });
    if (entry->queue->addOperation(operation)) operation->waitUntilFinished();
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace plat
