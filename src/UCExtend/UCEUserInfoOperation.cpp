#include "UCExtend/UCEUserInfoOperation.h"

#include "UCExtend/UCEUserInfoCache.h"

std::shared_ptr<UCEUserInfoOperation> UCEUserInfoOperation::initWithUid(std::uint64_t uid, Completion complete) {
    return std::make_shared<UCEUserInfoOperation>(uid, std::move(complete));
}

UCEUserInfoOperation::UCEUserInfoOperation(std::uint64_t uid, Completion complete)
    : uid_(uid), complete_(std::move(complete)) {}

void UCEUserInfoOperation::start() {
    auto self = shared_from_this();
    UCEUserInfoCache::sharedUserInfoCache()->userInfoWithUid(
        uid_, [self](const std::shared_ptr<UCUser>& user, std::int64_t, const std::optional<plat::Error>& error) {
            if (self->isCancelled() || !self->complete_) return;
            auto complete = std::move(self->complete_);
            self->complete_ = nullptr;
            complete(self, user, error);
        });
}

void UCEUserInfoOperation::cancel() { cancelled_.store(true); }
