#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace plat {
class FileWatcher;
class URL;
}  // namespace plat

class MUPFileMonitor;

// What changed in a watched file.
enum class MUPFileMonitorChangeType : unsigned {
    Written = 0,
    AttributesChanged = 1,
    SizeIncreased = 2,
    Renamed = 3,
    Deleted = 4,
    ObjectLinkCountChanged = 5,
    AccessWasRevoked = 6,
};

class MUPFileMonitorDelegate {
public:
    virtual ~MUPFileMonitorDelegate() = default;
    // Whether the delegate wants fileMonitor(); the monitor asks once, when
    // the delegate is set.
    virtual bool implementsFileMonitorDidSeeChange() const { return true; }
    // Main queue.
    virtual void fileMonitor(MUPFileMonitor& monitor, MUPFileMonitorChangeType change) {}
};

// Watches one file and reports its changes on the main queue, first to the
// change callback and then to the delegate.
//
// The watch starts at creation when the file exists (otherwise there is no
// watch). After the file is deleted or renamed away the path stays watched:
// a file put back in its place is reported as written and watched from then
// on. Kernel events are read on a watcher thread; the distinct change kinds of
// one event are reported once each.
//
// Thread safety: the callback and the delegate may be set from any thread.
class MUPFileMonitor : public std::enable_shared_from_this<MUPFileMonitor> {
public:
    using ChangeBlock = std::function<void(MUPFileMonitor& monitor, MUPFileMonitorChangeType change)>;

    static std::shared_ptr<MUPFileMonitor> initWithURL(const plat::URL& fileURL);
    static std::shared_ptr<MUPFileMonitor> initWithPath(const std::string& filePath);
    ~MUPFileMonitor();

    MUPFileMonitor(const MUPFileMonitor&) = delete;
    MUPFileMonitor& operator=(const MUPFileMonitor&) = delete;

    const std::string& filePath() const { return filePath_; }
    bool isMonitoring() const;

    std::shared_ptr<MUPFileMonitorDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<MUPFileMonitorDelegate>& delegate);
    ChangeBlock changeBlock() const;
    void setChangeBlock(ChangeBlock block);

private:
    explicit MUPFileMonitor(std::string filePath);

    void beginMonitoringFile();
    // Watcher thread: the change kinds of one kernel event, as a bit set.
    unsigned changeKinds(int watcherEvent);
    // Main queue.
    void alertDelegateOfEvents(unsigned kinds);

    const std::string filePath_;
    std::shared_ptr<plat::FileWatcher> watcher_;

    mutable std::mutex mutex_;
    std::weak_ptr<MUPFileMonitorDelegate> delegate_;
    bool delegateDidSeeChange_ = false;
    ChangeBlock changeBlock_;

    // Watcher thread only.
    long long lastSize_ = -1;
    unsigned long lastLinkCount_ = 0;
};
