#include "plat/FileWatcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "plat/DispatchQueue.h"
#include "plat/ExtendedAttributes.h"
#include "plat/FileManager.h"
#include "support/TestHome.h"

namespace plat {
namespace {

using Event = FileWatcher::Event;

// Generous: only a guard against a hang, never a timing expectation.
constexpr auto kDeadlockGuard = std::chrono::seconds(20);

std::string describe(const std::vector<FileWatcher::Change>& changes) {
    std::string out;
    for (const auto& c : changes) out += std::string(FileWatcher::eventName(c.event)) + " " + c.path + "\n";
    return out;
}

/// Collects changes from the watcher's thread.
class Recorder {
public:
    void add(const FileWatcher::Change& change) {
        std::lock_guard lock(mutex_);
        changes_.push_back(change);
        threads_.push_back(std::this_thread::get_id());
        cv_.notify_all();
    }

    /// Waits until `event` for `path` has arrived; answers the changes up to
    /// and including it and forgets them (later ones stay for the next call).
    std::vector<FileWatcher::Change> takeThrough(Event event, const std::string& path) {
        std::unique_lock lock(mutex_);
        auto match = [&] {
            return std::find_if(changes_.begin(), changes_.end(),
                                [&](const auto& c) { return c.event == event && c.path == path; });
        };
        EXPECT_TRUE(cv_.wait_for(lock, kDeadlockGuard, [&] { return match() != changes_.end(); }))
            << "no " << FileWatcher::eventName(event) << " for " << path << "; got:\n"
            << describe(changes_);
        auto end = match() == changes_.end() ? changes_.end() : match() + 1;
        std::vector<FileWatcher::Change> out(changes_.begin(), end);
        changes_.erase(changes_.begin(), end);
        return out;
    }

    std::vector<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<FileWatcher::Change> changes_;
    std::vector<std::thread::id> threads_;
};

std::vector<Event> eventsOf(const std::vector<FileWatcher::Change>& changes) {
    std::vector<Event> out;
    for (const auto& c : changes) out.push_back(c.event);
    return out;
}

bool contains(const std::vector<FileWatcher::Change>& changes, Event event) {
    for (const auto& c : changes)
        if (c.event == event) return true;
    return false;
}

class FileWatcherTest : public test::TestHomeFixture {
protected:
    std::shared_ptr<FileWatcher> start(const std::string& path, FileWatcher::Executor executor = {}) {
        auto watcher = FileWatcher::watch(
            path, [this](const FileWatcher::Change& c) { recorder.add(c); }, std::move(executor));
        EXPECT_TRUE(watcher) << watcher.error().localizedDescription();
        return watcher ? *watcher : nullptr;
    }

    Recorder recorder;
    std::string file = homePath() + "/level.json";
};

TEST_F(FileWatcherTest, WriteAttributeRenameDeleteAndReArm) {
    ASSERT_TRUE(FileManager::writeFile(file, std::string_view("{}")));
    auto watcher = start(file);

    ASSERT_TRUE(FileManager::writeFile(file, std::string_view("{\"log_level\":4}"), WriteOptions{.atomic = false}));
    auto written = recorder.takeThrough(Event::Written, file);
    EXPECT_TRUE(contains(written, Event::Modified)) << describe(written);

    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(eventsOf(recorder.takeThrough(Event::AttributesChanged, file)), std::vector{Event::AttributesChanged});
    ASSERT_TRUE(ExtendedAttributes::set(file, "tag", Data{1}));
    recorder.takeThrough(Event::AttributesChanged, file);

    // Renamed away: reported once; a file put back under the name is watched again.
    ASSERT_EQ(::rename(file.c_str(), (file + ".old").c_str()), 0);
    EXPECT_EQ(eventsOf(recorder.takeThrough(Event::Renamed, file)), std::vector{Event::Renamed});
    ASSERT_TRUE(FileManager::appendToFile(file + ".old", "ignored"));  // the old file is no longer watched
    ASSERT_TRUE(FileManager::writeFile(file, std::string_view("1"), WriteOptions{.atomic = false}));
    auto back = recorder.takeThrough(Event::Written, file);
    EXPECT_EQ(back.front().event, Event::Created) << describe(back);

    // Deleted: one deletion, no attribute change for the unlink; re-armed by a new file.
    ASSERT_TRUE(FileManager::remove(file));
    EXPECT_EQ(eventsOf(recorder.takeThrough(Event::Deleted, file)), std::vector{Event::Deleted});
    ASSERT_TRUE(FileManager::writeFile(file, std::string_view("2"), WriteOptions{.atomic = false}));
    recorder.takeThrough(Event::Written, file);
    ASSERT_TRUE(FileManager::remove(file));
    recorder.takeThrough(Event::Deleted, file);
}

TEST_F(FileWatcherTest, AtomicReplaceIsReportedAsCreated) {
    ASSERT_TRUE(FileManager::writeFile(file, std::string_view("old")));
    auto watcher = start(file);
    ASSERT_TRUE(FileManager::writeFile(file, std::string_view("new")));  // temp file + rename
    EXPECT_EQ(eventsOf(recorder.takeThrough(Event::Created, file)), std::vector{Event::Created});
    ASSERT_TRUE(FileManager::appendToFile(file, "+"));  // the new file is the one watched
    recorder.takeThrough(Event::Written, file);
}

TEST_F(FileWatcherTest, FolderReportsItsChildren) {
    std::string folder = homePath() + "/inbox";
    ASSERT_TRUE(FileManager::createDirectory(folder));
    auto watcher = start(folder + "/");
    ASSERT_EQ(watcher->path(), folder);
    std::string a = folder + "/a.txt", b = folder + "/b.txt";

    ASSERT_TRUE(FileManager::writeFile(a, std::string_view("x"), WriteOptions{.atomic = false}));
    auto created = recorder.takeThrough(Event::Written, a);
    EXPECT_EQ(created.front().event, Event::Created) << describe(created);
    ASSERT_EQ(::rename(a.c_str(), b.c_str()), 0);
    recorder.takeThrough(Event::Renamed, a);
    recorder.takeThrough(Event::Created, b);
    ASSERT_EQ(::chmod(b.c_str(), 0600), 0);
    recorder.takeThrough(Event::AttributesChanged, b);
    ASSERT_TRUE(FileManager::remove(b));
    recorder.takeThrough(Event::Deleted, b);
}

TEST_F(FileWatcherTest, DeliversThroughAnExecutor) {
    ASSERT_TRUE(FileManager::writeFile(file, std::string_view("{}")));
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> queued;
    auto executor = [&](std::function<void()> work) {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(work));
        cv.notify_all();
    };
    auto runQueued = [&] {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(cv.wait_for(lock, kDeadlockGuard, [&] { return !queued.empty(); }));
        auto work = std::move(queued);
        queued.clear();
        lock.unlock();
        for (auto& w : work) w();
        return work.size();
    };

    auto watcher = start(file, executor);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    while (recorder.threads().empty()) runQueued();
    EXPECT_EQ(recorder.threads().front(), std::this_thread::get_id());  // ran where the executor ran it
    recorder.takeThrough(Event::AttributesChanged, file);

    // Work handed over before stop() does nothing once the watcher stopped.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, kDeadlockGuard, [&] { return !queued.empty(); }));
    }
    size_t before = recorder.threads().size();
    watcher->stop();
    runQueued();
    EXPECT_EQ(recorder.threads().size(), before);
}

TEST_F(FileWatcherTest, DeliversOnADispatchQueue) {
    ASSERT_TRUE(FileManager::writeFile(file, std::string_view("{}")));
    auto queue = DispatchQueue::makeSerial("test.file-watcher");
    std::vector<std::string> labels;
    std::mutex mutex;
    auto watcher = FileWatcher::watch(
        file,
        [&](const FileWatcher::Change& c) {
            {
                std::lock_guard lock(mutex);
                labels.push_back(DispatchQueue::currentLabel());
            }
            recorder.add(c);
        },
        queue);
    ASSERT_TRUE(watcher);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    recorder.takeThrough(Event::AttributesChanged, file);
    std::lock_guard lock(mutex);
    EXPECT_EQ(labels, std::vector<std::string>{"test.file-watcher"});
    EXPECT_FALSE(FileWatcher::watch(
        file, [](const FileWatcher::Change&) {}, std::shared_ptr<DispatchQueue>()));
}

TEST_F(FileWatcherTest, StopsFromItsOwnCallback) {
    ASSERT_TRUE(FileManager::writeFile(file, std::string_view("{}")));
    std::mutex mutex;
    std::condition_variable cv;
    std::shared_ptr<FileWatcher> watcher;
    bool stopped = false;
    auto made = FileWatcher::watch(file, [&](const FileWatcher::Change&) {
        std::lock_guard lock(mutex);
        if (watcher) watcher.reset();  // the last owner: stops and destroys on the watcher's thread
        stopped = true;
        cv.notify_all();
    });
    ASSERT_TRUE(made);
    {
        std::lock_guard lock(mutex);
        watcher = *made;
    }
    made = Error();
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    std::unique_lock lock(mutex);
    EXPECT_TRUE(cv.wait_for(lock, kDeadlockGuard, [&] { return stopped; }));
    EXPECT_EQ(watcher, nullptr);
}

TEST_F(FileWatcherTest, MissingPathIsAnError) {
    auto watcher = FileWatcher::watch(homePath() + "/absent", [](const FileWatcher::Change&) {});
    ASSERT_FALSE(watcher);
    EXPECT_EQ(watcher.error().code(), ENOENT);
    EXPECT_FALSE(FileWatcher::watch(file, nullptr));
}

}  // namespace
}  // namespace plat
