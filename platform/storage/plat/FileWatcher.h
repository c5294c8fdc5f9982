#pragma once

#include <functional>
#include <memory>
#include <string>

#include "plat/Error.h"

namespace plat {

class DispatchQueue;

/// Watches one file or folder with inotify on a thread of its own.
///
/// The watch follows the path, not one file: changes of whatever item is at
/// the path are reported, through deletes, renames and atomic replaces. After
/// the item is deleted or renamed away, an item that appears again under the
/// same name (created, moved there, or written by an atomic replace) is
/// reported as `Created` and watched from then on. For a folder, changes of
/// its direct children are reported too, each with the child's path. (The
/// item's own changes are seen through its parent folder, so the root folder
/// "/" reports only its children.)
///
/// Callbacks run on the watcher's thread, or, when an executor is given, are
/// handed to it (for example a dispatch queue's `async`). Changes are
/// delivered in the order the kernel reported them.
///
/// Thread safety: `stop()` and the destructor may be called from any thread,
/// the callback included. Once `stop()` has returned no further callback
/// starts; with an executor, one already handed over may still be running.
class FileWatcher {
public:
    enum class Event {
        Modified,           ///< content changed (each write)
        Written,            ///< a writer closed the file
        AttributesChanged,  ///< permissions, times, extended attributes, owner
        Deleted,            ///< removed
        Renamed,            ///< moved away from the path
        Created,            ///< appeared at the path (created, moved in, replaced)
    };

    struct Change {
        Event event;
        std::string path;
    };

    using Callback = std::function<void(const Change&)>;
    using Executor = std::function<void(std::function<void()>)>;

    /// Starts watching `path`, which must exist. Errors: the POSIX error of
    /// inotify (for example ENOENT, or ENOSPC when the watch limit is reached).
    static Result<std::shared_ptr<FileWatcher>> watch(const std::string& path, Callback callback,
                                                      Executor executor = {});

    /// The same, delivering on `queue` (asynchronously, in order for a serial queue).
    static Result<std::shared_ptr<FileWatcher>> watch(const std::string& path, Callback callback,
                                                      std::shared_ptr<DispatchQueue> queue);

    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    const std::string& path() const { return path_; }

    /// Ends the watch and its thread (idempotent).
    void stop();

    static const char* eventName(Event event);

private:
    struct State;

    FileWatcher(std::string path, std::shared_ptr<State> state);

    std::string path_;
    std::shared_ptr<State> state_;
};

}  // namespace plat
