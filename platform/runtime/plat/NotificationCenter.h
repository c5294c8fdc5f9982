#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Notification.h"
#include "plat/Subscription.h"

namespace plat {

class OperationQueue;

// Delivers notifications to the observers registered for them.
//
// An observer names the notification (empty: every name) and the sender
// (null: any sender; a sender is compared by identity and held weakly). Its
// callback runs synchronously on the posting thread when it has no queue.
// With an operation queue, the callback runs as an operation there, and
// post() waits until it has run (it runs inline when the poster already runs
// on that queue, e.g. the main queue on the main thread): so never post
// while holding something the observer's queue is waiting for, nor for an
// observer whose queue is suspended.
//
// Observers are called in registration order. One removed while a post is
// under way is not called by it afterwards; a call already running on
// another thread is not waited for, so callbacks capture their targets
// weakly.
//
// Thread safety: all members from any thread.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    // Names one registration.
    class Token {
    public:
        Token() = default;
        bool isValid() const { return id_ != 0; }
        friend bool operator==(const Token&, const Token&) = default;

    private:
        friend class NotificationCenter;
        explicit Token(std::uint64_t id) : id_(id) {}
        std::uint64_t id_ = 0;
    };

    // The process's centre; never destroyed.
    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Registers a callback; `queue` may be null (see above).
    Token addObserver(std::string name, const std::shared_ptr<Object>& sender, std::shared_ptr<OperationQueue> queue,
                      Callback callback);
    // The same with no queue.
    Token addObserver(std::string name, const std::shared_ptr<Object>& sender, Callback callback);
    // A registration on behalf of `owner` (compared by address, never
    // dereferenced), delivered on the posting thread; end it with
    // removeObserver(owner, ...).
    Token addObserverFor(const void* owner, std::string name, const std::shared_ptr<Object>& sender, Callback callback);
    // addObserver() owned by the answer: it ends when the answer is destroyed
    // (which must happen before this centre is destroyed).
    [[nodiscard]] Subscription observe(std::string name, const std::shared_ptr<Object>& sender,
                                       std::shared_ptr<OperationQueue> queue, Callback callback);

    void removeObserver(Token token);
    // Ends the owner's registrations for `name` (empty: every name) and
    // `sender` (null: every sender).
    void removeObserver(const void* owner, std::string_view name = {}, const std::shared_ptr<Object>& sender = {});

    void post(const Notification& notification);
    void post(std::string name, std::shared_ptr<Object> sender = {}, Value userInfo = {});

    std::size_t observerCount() const;

private:
    struct Entry {
        std::uint64_t id = 0;
        const void* owner = nullptr;
        std::string name;
        bool hasSender = false;
        std::weak_ptr<Object> sender;
        std::shared_ptr<OperationQueue> queue;
        Callback callback;
        std::atomic<bool> removed{false};

        bool matches(const Notification& notification) const;
        bool sameSender(const std::shared_ptr<Object>& other) const;
    };

    Token add(const void* owner, std::string name, const std::shared_ptr<Object>& sender,
              std::shared_ptr<OperationQueue> queue, Callback callback);
    void deliver(const std::shared_ptr<Entry>& entry, const Notification& notification);

    mutable std::mutex mutex_;  // guards the fields below
    std::uint64_t nextId_ = 1;
    std::vector<std::shared_ptr<Entry>> entries_;  // in registration order
};

}  // namespace plat
