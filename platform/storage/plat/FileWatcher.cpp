#include "plat/FileWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/DispatchQueue.h"
#include "plat/StorageError.h"
#include "plat/UniqueFd.h"

namespace plat {
namespace {

// The watched item's own changes come from its parent folder, which reports
// them by name: that covers every file that ever appears at the path, with
// no window in which a new file is not yet watched.
constexpr uint32_t kParentMask =
    IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_ONLYDIR;
// A watched folder is watched itself for its children.
constexpr uint32_t kChildrenMask =
    IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_ONLYDIR;

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

struct FileWatcher::State {
    std::string path;
    std::string parent;
    std::string name;
    Executor executor;
    // Shared with the closures handed to the executor, so that they can tell
    // that the watch ended without holding the state itself.
    std::shared_ptr<const Callback> callback;
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);

    UniqueFd inotify;
    UniqueFd wakeup;  // an eventfd written by stop()

    std::mutex threadMutex;
    std::thread thread;

    // Touched by the watcher thread only (and by watch() before it starts).
    int parentWatch = -1;
    int childrenWatch = -1;  // when the item is a folder

    /// Watches the children when the item at the path is a folder, and stops
    /// doing so when it is not (a folder may be replaced by a file).
    void armChildren() {
        if (childrenWatch >= 0) ::inotify_rm_watch(inotify.get(), childrenWatch);
        childrenWatch = ::inotify_add_watch(inotify.get(), path.c_str(), kChildrenMask);
    }

    void disarmChildren() {
        if (childrenWatch >= 0) ::inotify_rm_watch(inotify.get(), childrenWatch);
        childrenWatch = -1;
    }

    /// Attribute events that only tell of an item being unlinked (its link
    /// count drops) are not reported: the deletion is reported instead.
    static bool stillInPlace(const std::string& itemPath) {
        struct stat st {};
        return ::lstat(itemPath.c_str(), &st) == 0 && st.st_nlink > 0;
    }

    void deliver(std::vector<Change>& changes) {
        for (auto& change : changes) {
            if (stopped->load()) return;
            if (!executor) {
                (*callback)(change);
                continue;
            }
            executor([weak = std::weak_ptr<const Callback>(callback), change = std::move(change), stopped = stopped]() {
                if (stopped->load()) return;
                if (auto cb = weak.lock()) (*cb)(change);
            });
        }
    }

    static void appendContentEvents(uint32_t mask, const std::string& itemPath, std::vector<Change>& out) {
        if (mask & IN_MODIFY) out.push_back({Event::Modified, itemPath});
        if (mask & IN_CLOSE_WRITE) out.push_back({Event::Written, itemPath});
        if ((mask & IN_ATTRIB) && stillInPlace(itemPath)) out.push_back({Event::AttributesChanged, itemPath});
    }

    void handle(const inotify_event& ev, std::vector<Change>& out) {
        std::string child = ev.len > 0 ? std::string(ev.name) : std::string();
        if (ev.wd == parentWatch) {
            if (child != name) return;
            if (ev.mask & (IN_CREATE | IN_MOVED_TO)) {
                armChildren();  // fails harmlessly when the new item is not a folder
                out.push_back({Event::Created, path});
            }
            if (ev.mask & (IN_DELETE | IN_MOVED_FROM)) {
                disarmChildren();
                out.push_back({ev.mask & IN_DELETE ? Event::Deleted : Event::Renamed, path});
            }
            appendContentEvents(ev.mask, path, out);
            return;
        }
        if (ev.wd != childrenWatch || childrenWatch < 0) return;
        if (ev.mask & IN_IGNORED) {
            childrenWatch = -1;
            return;
        }
        if (child.empty()) return;  // the folder's own changes come through its parent
        std::string itemPath = path + "/" + child;
        if (ev.mask & (IN_CREATE | IN_MOVED_TO)) out.push_back({Event::Created, itemPath});
        if (ev.mask & IN_DELETE) out.push_back({Event::Deleted, itemPath});
        if (ev.mask & IN_MOVED_FROM) out.push_back({Event::Renamed, itemPath});
        appendContentEvents(ev.mask, itemPath, out);
    }

    void run() {
        alignas(inotify_event) char buffer[64 * 1024];
        pollfd fds[2] = {{inotify.get(), POLLIN, 0}, {wakeup.get(), POLLIN, 0}};
        while (!stopped->load()) {
            int n = ::poll(fds, 2, -1);
            if (n < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            ssize_t len = ::read(inotify.get(), buffer, sizeof buffer);
            if (len <= 0) continue;
            std::vector<Change> changes;
            for (char* p = buffer; p < buffer + len;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(p);
                handle(*ev, changes);
                p += sizeof(inotify_event) + ev->len;
            }
            deliver(changes);
        }
    }
};

Result<std::shared_ptr<FileWatcher>> FileWatcher::watch(const std::string& path, Callback callback, Executor executor) {
    if (!callback) return storage_error::invalidArgument("A file watcher needs a callback.");
    auto state = std::make_shared<State>();
    state->path = withoutTrailingSlashes(path);
    state->parent = parentOf(state->path);
    state->name = nameOf(state->path);
    state->callback = std::make_shared<const Callback>(std::move(callback));
    state->executor = std::move(executor);
    state->inotify.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!state->inotify) return storage_error::fileError(errno, "start watching", path);
    state->wakeup.reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!state->wakeup) return storage_error::fileError(errno, "start watching", path);
    struct stat st {};
    if (::stat(state->path.c_str(), &st) != 0) return storage_error::fileError(errno, "watch", path);
    if (state->parent != state->path) {
        state->parentWatch = ::inotify_add_watch(state->inotify.get(), state->parent.c_str(), kParentMask);
        if (state->parentWatch < 0) return storage_error::fileError(errno, "watch", state->parent);
    }
    if (S_ISDIR(st.st_mode)) {
        state->armChildren();
        if (state->childrenWatch < 0) return storage_error::fileError(errno, "watch", path);
    }
    state->thread = std::thread([state] { state->run(); });
    return std::shared_ptr<FileWatcher>(new FileWatcher(state->path, state));
}

Result<std::shared_ptr<FileWatcher>> FileWatcher::watch(const std::string& path, Callback callback,
                                                        std::shared_ptr<DispatchQueue> queue) {
    if (!queue) return storage_error::invalidArgument("A file watcher needs a queue to deliver on.");
    return watch(path, std::move(callback),
                 [queue = std::move(queue)](std::function<void()> work) { queue->async(std::move(work)); });
}

FileWatcher::FileWatcher(std::string path, std::shared_ptr<State> state)
    : path_(std::move(path)), state_(std::move(state)) {}

FileWatcher::~FileWatcher() { stop(); }

void FileWatcher::stop() {
    std::lock_guard lock(state_->threadMutex);
    state_->stopped->store(true);
    if (!state_->thread.joinable()) return;
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(state_->wakeup.get(), &one, sizeof one);
    if (state_->thread.get_id() == std::this_thread::get_id()) {
        state_->thread.detach();  // stopped from its own callback: the thread ends after it
    } else {
        state_->thread.join();
    }
}

const char* FileWatcher::eventName(Event event) {
    switch (event) {
        case Event::Modified: return "modified";
        case Event::Written: return "written";
        case Event::AttributesChanged: return "attributes changed";
        case Event::Deleted: return "deleted";
        case Event::Renamed: return "renamed";
        case Event::Created: return "created";
    }
    return "unknown";
}

}  // namespace plat
