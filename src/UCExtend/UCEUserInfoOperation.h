#pragma once
// One look-up of a uid through the shared user-information cache. start()
// asks the cache; the completion runs once with the operation, the user or
// none and the error (at once from memory, else later on the main queue),
// unless cancel() came first.
//
// Thread safety: start and cancel may be called from any thread; the
// completion runs where the cache delivers it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "plat/Error.h"

class UCUser;

class UCEUserInfoOperation : public std::enable_shared_from_this<UCEUserInfoOperation> {
public:
    using Completion =
        std::function<void(const std::shared_ptr<UCEUserInfoOperation>& operation, const std::shared_ptr<UCUser>& user,
                           const std::optional<plat::Error>& error)>;

    static std::shared_ptr<UCEUserInfoOperation> initWithUid(std::uint64_t uid, Completion complete);
    UCEUserInfoOperation(std::uint64_t uid, Completion complete);

    std::uint64_t uid() const { return uid_; }
    void start();
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

private:
    std::uint64_t uid_;
    Completion complete_;
    std::atomic<bool> cancelled_{false};
};
