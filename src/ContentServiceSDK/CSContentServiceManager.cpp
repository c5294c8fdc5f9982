#include "ContentServiceSDK/CSContentServiceManager.h"

std::shared_ptr<CSContentServiceManager> CSContentServiceManager::currentManager() {
    static const auto manager = std::make_shared<CSContentServiceManager>();
    return manager;
}

std::shared_ptr<CSDentryService> CSContentServiceManager::dentryService() {
    std::lock_guard lock(mutex_);
    if (!dentryService_) dentryService_ = std::make_shared<CSDentryService>();
    return dentryService_;
}

void CSContentServiceManager::setDentryService(std::shared_ptr<CSDentryService> service) {
    std::lock_guard lock(mutex_);
    dentryService_ = std::move(service);
}

std::shared_ptr<CSRecycleService> CSContentServiceManager::recycleService() {
    std::lock_guard lock(mutex_);
    if (!recycleService_) recycleService_ = std::make_shared<CSRecycleService>();
    return recycleService_;
}

void CSContentServiceManager::setRecycleService(std::shared_ptr<CSRecycleService> service) {
    std::lock_guard lock(mutex_);
    recycleService_ = std::move(service);
}

std::shared_ptr<CSSessionProvider> CSContentServiceManager::sessionProvider() {
    std::lock_guard lock(mutex_);
    return sessionProvider_;
}

void CSContentServiceManager::setSessionProvider(std::shared_ptr<CSSessionProvider> provider) {
    std::lock_guard lock(mutex_);
    sessionProvider_ = std::move(provider);
}
