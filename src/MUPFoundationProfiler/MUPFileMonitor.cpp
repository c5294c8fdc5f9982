#include "MUPFoundationProfiler/MUPFileMonitor.h"

#include <sys/stat.h>

#include "plat/DispatchQueue.h"
#include "plat/FileWatcher.h"
#include "plat/URL.h"

namespace {

constexpr unsigned bit(MUPFileMonitorChangeType kind) { return 1u << static_cast<unsigned>(kind); }

}  // namespace

MUPFileMonitor::MUPFileMonitor(std::string filePath) : filePath_(std::move(filePath)) {}

std::shared_ptr<MUPFileMonitor> MUPFileMonitor::initWithURL(const plat::URL& fileURL) {
    return initWithPath(fileURL.path());
}

std::shared_ptr<MUPFileMonitor> MUPFileMonitor::initWithPath(const std::string& filePath) {
    std::shared_ptr<MUPFileMonitor> monitor(new MUPFileMonitor(filePath));
    monitor->beginMonitoringFile();
    return monitor;
}

MUPFileMonitor::~MUPFileMonitor() {
    if (watcher_) watcher_->stop();
}

bool MUPFileMonitor::isMonitoring() const { return watcher_ != nullptr; }

void MUPFileMonitor::beginMonitoringFile() {
    struct stat st {};
    if (::stat(filePath_.c_str(), &st) == 0) {
        lastSize_ = st.st_size;
        lastLinkCount_ = st.st_nlink;
    }
    std::weak_ptr<MUPFileMonitor> weakSelf = weak_from_this();
    auto watch = plat::FileWatcher::watch(filePath_, [weakSelf](const plat::FileWatcher::Change& change) {
        auto self = weakSelf.lock();
        if (!self) return;
        const unsigned kinds = self->changeKinds(static_cast<int>(change.event));
        if (kinds == 0) return;
        plat::DispatchQueue::main()->async([weakSelf, kinds] {
            if (auto monitor = weakSelf.lock()) monitor->alertDelegateOfEvents(kinds);
        });
    });
    // A file that cannot be watched (it does not exist) gives no watch.
    if (watch) watcher_ = std::move(*watch);
}

unsigned MUPFileMonitor::changeKinds(int watcherEvent) {
    using Event = plat::FileWatcher::Event;
    struct stat st {};
    const bool exists = ::stat(filePath_.c_str(), &st) == 0;
    unsigned kinds = 0;
    switch (static_cast<Event>(watcherEvent)) {
        case Event::Modified:
        case Event::Written:
            kinds |= bit(MUPFileMonitorChangeType::Written);
            if (exists && st.st_size > lastSize_) kinds |= bit(MUPFileMonitorChangeType::SizeIncreased);
            break;
        case Event::AttributesChanged:
            kinds |= bit(MUPFileMonitorChangeType::AttributesChanged);
            if (exists && st.st_nlink != lastLinkCount_) kinds |= bit(MUPFileMonitorChangeType::ObjectLinkCountChanged);
            break;
        case Event::Deleted: kinds |= bit(MUPFileMonitorChangeType::Deleted); break;
        case Event::Renamed: kinds |= bit(MUPFileMonitorChangeType::Renamed); break;
        case Event::Created:
            // A file put back in place of the watched one: its content is new.
            kinds |= bit(MUPFileMonitorChangeType::Written);
            break;
    }
    if (exists) {
        lastSize_ = st.st_size;
        lastLinkCount_ = st.st_nlink;
    } else {
        lastSize_ = -1;
        lastLinkCount_ = 0;
    }
    return kinds;
}

void MUPFileMonitor::alertDelegateOfEvents(unsigned kinds) {
    for (unsigned k = 0; k <= static_cast<unsigned>(MUPFileMonitorChangeType::AccessWasRevoked); ++k) {
        if (!(kinds & (1u << k))) continue;
        const auto change = static_cast<MUPFileMonitorChangeType>(k);
        ChangeBlock block;
        std::shared_ptr<MUPFileMonitorDelegate> delegate;
        {
            std::lock_guard lock(mutex_);
            block = changeBlock_;
            if (delegateDidSeeChange_) delegate = delegate_.lock();
        }
        if (block) block(*this, change);
        if (delegate) delegate->fileMonitor(*this, change);
    }
}

std::shared_ptr<MUPFileMonitorDelegate> MUPFileMonitor::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void MUPFileMonitor::setDelegate(const std::shared_ptr<MUPFileMonitorDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    if (delegate_.lock() == delegate) return;
    delegate_ = delegate;
    delegateDidSeeChange_ = delegate && delegate->implementsFileMonitorDidSeeChange();
}

MUPFileMonitor::ChangeBlock MUPFileMonitor::changeBlock() const {
    std::lock_guard lock(mutex_);
    return changeBlock_;
}

void MUPFileMonitor::setChangeBlock(ChangeBlock block) {
    std::lock_guard lock(mutex_);
    changeBlock_ = std::move(block);
}
