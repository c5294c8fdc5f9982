#include "CommonFileTransmission/CommonDownloadReachability.h"

#include <vector>

#include "plat/DispatchQueue.h"

std::shared_ptr<CommonDownloadReachability> CommonDownloadReachability::shared() {
  static const auto instance = std::make_shared<CommonDownloadReachability>();
  return instance;
}

void CommonDownloadReachability::setStatus(int status) {
  if (status_.exchange(status) == status) return;
  std::vector<Listener> listeners;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [token, listener] : listeners_) listeners.push_back(listener);
  }
  plat::DispatchQueue::main()->async([listeners, status] {
    for (const auto& listener : listeners) listener(status);
  });
}

int CommonDownloadReachability::addListener(Listener listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int token = nextToken_++;
  listeners_[token] = std::move(listener);
  return token;
}

void CommonDownloadReachability::removeListener(int token) {
  std::lock_guard<std::mutex> lock(mutex_);
  listeners_.erase(token);
}
