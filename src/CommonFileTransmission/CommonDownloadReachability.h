#pragma once
// The network reachability the retry policy consults: 0 not reachable,
// 1 reachable over the mobile network, 2 reachable over Wi-Fi. The platform
// has no monitor of its own, so the source is injectable: the host (or a
// test) sets the status, and listeners hear each change on the main queue.
//
// Thread safety: every member may be called from any thread.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CommonDownloadReachability : public std::enable_shared_from_this<CommonDownloadReachability> {
 public:
  using Listener = std::function<void(int status)>;

  /// The process-wide source; reachable over Wi-Fi until told otherwise.
  static std::shared_ptr<CommonDownloadReachability> shared();
  explicit CommonDownloadReachability(int status = 2) : status_(status) {}

  int status() const { return status_.load(); }
  bool isReachable() const { return status() == 1 || status() == 2; }
  /// Stores the status and, when it changed, posts it to every listener.
  void setStatus(int status);

  int addListener(Listener listener);
  void removeListener(int token);

 private:
  std::atomic<int> status_;
  std::mutex mutex_;
  int nextToken_ = 1;
  std::map<int, Listener> listeners_;
};
