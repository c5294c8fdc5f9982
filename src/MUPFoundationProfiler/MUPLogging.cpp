#include "MUPFoundationProfiler/MUPLogging.h"

#include <spdlog/async_logger.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/sink.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>

#include "plat/Clock.h"

namespace {

// The queue carries each record as one spdlog payload: a fixed header followed
// by the file, function, tag and message bytes. The header keeps what spdlog's
// own record has no room for (flag bits, context, level mask, optional tag),
// so nothing is lost between the caller and the outputs.
enum class EnvelopeKind : std::uint32_t { record = 1, task = 2 };

struct EnvelopeHeader {
    EnvelopeKind kind;
    std::uint32_t fileLength;
    std::uint32_t functionLength;
    std::uint32_t tagLength;  // 0 when absent, else length + 1
    std::uint64_t flag;
    std::int64_t context;
    std::uint64_t level;
    std::uint64_t line;
    std::uint64_t taskId;
    double timestamp;
};

constexpr std::size_t kQueueSlots = 8192;

std::uint32_t clampLength(std::size_t n) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(n, UINT32_MAX - 1));
}

struct LoggerNode {
    std::shared_ptr<MUPLogger> logger;
    std::uint64_t levelMask;
};

class LoggingCore;

// The one sink of the spdlog logger: decodes envelopes on the worker thread.
class DispatchSink final : public spdlog::sinks::sink {
public:
    explicit DispatchSink(LoggingCore& core) : core_(core) {}
    void log(const spdlog::details::log_msg& msg) override;
    void flush() override {}
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

private:
    LoggingCore& core_;
};

class LoggingCore {
public:
    LoggingCore()
        : pool_(std::make_shared<spdlog::details::thread_pool>(
              kQueueSlots, 1, [this] { workerThread_.store(std::this_thread::get_id(), std::memory_order_release); })),
          logger_(std::make_shared<spdlog::async_logger>("mup", std::make_shared<DispatchSink>(*this), pool_,
                                                         spdlog::async_overflow_policy::block)) {
        poolForWorker_ = pool_.get();
        logger_->set_level(spdlog::level::trace);
        logger_->flush_on(spdlog::level::off);
    }

    // The core outlives every other object of the process: threads that are
    // still running while the process exits may log at any moment, so it is
    // never destroyed. At exit it is closed instead: what was posted is
    // written out, the worker is joined, and later records are dropped.
    static LoggingCore& shared() {
        static LoggingCore* const core = [] {
            auto* made = new LoggingCore;
            std::atexit([] { LoggingCore::shared().close(); });
            return made;
        }();
        return *core;
    }

    void close() {
        flush();
        {
            std::unique_lock lock(lifeMutex_);
            if (closed_) return;
            closed_ = true;
        }
        // Joining the worker first: the records it still holds keep the
        // logger alive, and the logger then goes on this thread, after them.
        pool_.reset();
        logger_.reset();
    }

    void addLogger(const std::shared_ptr<MUPLogger>& logger, std::uint64_t mask) {
        if (!logger) return;
        {
            std::lock_guard lock(nodesMutex_);
            auto current = nodes_;
            if (std::any_of(current->begin(), current->end(), [&](auto& n) { return n.logger == logger; })) return;
            auto next = std::make_shared<std::vector<LoggerNode>>(*current);
            next->push_back({logger, mask});
            nodes_ = std::move(next);
        }
        logger->didAddLogger();
    }

    void removeLogger(const std::shared_ptr<MUPLogger>& logger) {
        bool removed = false;
        {
            std::lock_guard lock(nodesMutex_);
            auto next = std::make_shared<std::vector<LoggerNode>>(*nodes_);
            auto it = std::remove_if(next->begin(), next->end(), [&](auto& n) { return n.logger == logger; });
            removed = it != next->end();
            next->erase(it, next->end());
            nodes_ = std::move(next);
        }
        if (removed) logger->willRemoveLogger();
    }

    void removeAllLoggers() {
        std::shared_ptr<const std::vector<LoggerNode>> previous;
        {
            std::lock_guard lock(nodesMutex_);
            previous = std::exchange(nodes_, std::make_shared<const std::vector<LoggerNode>>());
        }
        for (auto& n : *previous) n.logger->willRemoveLogger();
    }

    std::shared_ptr<const std::vector<LoggerNode>> nodes() const {
        std::lock_guard lock(nodesMutex_);
        return nodes_;
    }

    /// False once the core is closed (nothing was posted).
    bool post(const EnvelopeHeader& header, std::string_view file, std::string_view function,
              std::optional<std::string_view> tag, std::string_view message) {
        fmt::basic_memory_buffer<char, 512> buffer;
        const auto* h = reinterpret_cast<const char*>(&header);
        buffer.append(h, h + sizeof header);
        buffer.append(file.data(), file.data() + header.fileLength);
        buffer.append(function.data(), function.data() + header.functionLength);
        if (tag) buffer.append(tag->data(), tag->data() + (header.tagLength - 1));
        buffer.append(message.data(), message.data() + message.size());
        std::shared_lock lock(lifeMutex_);
        if (closed_) return false;
        logger_->log(spdlog::source_loc{}, spdlog::level::info, spdlog::string_view_t(buffer.data(), buffer.size()));
        return true;
    }

    /// False once the core is closed (the task will not run).
    bool postTask(std::function<void()> task) {
        EnvelopeHeader header{};
        header.kind = EnvelopeKind::task;
        {
            std::lock_guard lock(tasksMutex_);
            header.taskId = ++lastTaskId_;
            tasks_.emplace(header.taskId, std::move(task));
        }
        if (post(header, {}, {}, std::nullopt, {})) return true;
        std::lock_guard lock(tasksMutex_);
        tasks_.erase(header.taskId);
        return false;
    }

    void flush() {
        if (isWorker()) {
            flushOutputs();
            return;
        }
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        const bool posted = postTask([&] {
            flushOutputs();
            std::lock_guard lock(m);
            done = true;
            cv.notify_all();
        });
        if (!posted) return;
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return done; });
    }

    bool isWorker() const { return workerThread_.load(std::memory_order_acquire) == std::this_thread::get_id(); }

    // Worker thread: one envelope.
    void dispatch(const spdlog::details::log_msg& msg) {
        const std::string_view payload(msg.payload.data(), msg.payload.size());
        if (payload.size() < sizeof(EnvelopeHeader)) return;
        EnvelopeHeader header;
        std::memcpy(&header, payload.data(), sizeof header);
        if (header.kind == EnvelopeKind::task) {
            runTask(header.taskId);
            return;
        }
        std::size_t offset = sizeof header;
        auto take = [&](std::size_t n) {
            auto part = payload.substr(offset, n);
            offset += part.size();
            return part;
        };
        const auto file = take(header.fileLength);
        const auto function = take(header.functionLength);
        std::optional<std::string_view> tag;
        if (header.tagLength > 0) tag = take(header.tagLength - 1);
        const auto message = payload.substr(std::min(offset, payload.size()));
        const MUPLogMessage record(message, header.level, header.flag, header.context, file, function, header.line, tag,
                                   plat::Date(header.timestamp), msg.thread_id);
        auto current = nodes();
        for (const auto& node : *current) {
            if (header.flag & node.levelMask) node.logger->logMessage(record);
        }
        if (poolForWorker_->queue_size() == 0) {
            for (const auto& node : *current) node.logger->logQueueDidBecomeIdle();
        }
    }

private:
    void runTask(std::uint64_t id) {
        std::function<void()> task;
        {
            std::lock_guard lock(tasksMutex_);
            auto it = tasks_.find(id);
            if (it == tasks_.end()) return;
            task = std::move(it->second);
            tasks_.erase(it);
        }
        if (task) task();
    }

    void flushOutputs() {
        auto current = nodes();
        for (const auto& node : *current) node.logger->flush();
    }

    mutable std::mutex nodesMutex_;
    std::shared_ptr<const std::vector<LoggerNode>> nodes_ = std::make_shared<const std::vector<LoggerNode>>();

    std::mutex tasksMutex_;
    std::uint64_t lastTaskId_ = 0;
    std::map<std::uint64_t, std::function<void()>> tasks_;

    std::shared_mutex lifeMutex_;  ///< shared by posts, taken alone to close
    bool closed_ = false;
    std::atomic<std::thread::id> workerThread_{};
    std::shared_ptr<spdlog::details::thread_pool> pool_;
    // The worker's view of the pool: valid while the worker runs, also while
    // close() joins it (pool_ is already empty then).
    spdlog::details::thread_pool* poolForWorker_ = nullptr;
    std::shared_ptr<spdlog::async_logger> logger_;
};

void DispatchSink::log(const spdlog::details::log_msg& msg) { core_.dispatch(msg); }

}  // namespace

void MUPLogging::addLogger(const std::shared_ptr<MUPLogger>& logger, std::uint64_t levelMask) {
    LoggingCore::shared().addLogger(logger, levelMask);
}

void MUPLogging::removeLogger(const std::shared_ptr<MUPLogger>& logger) { LoggingCore::shared().removeLogger(logger); }

void MUPLogging::removeAllLoggers() { LoggingCore::shared().removeAllLoggers(); }

std::vector<std::shared_ptr<MUPLogger>> MUPLogging::allLoggers() {
    std::vector<std::shared_ptr<MUPLogger>> out;
    for (const auto& n : *LoggingCore::shared().nodes()) out.push_back(n.logger);
    return out;
}

bool MUPLogging::isRegistered(const std::shared_ptr<MUPLogger>& logger) {
    const auto nodes = LoggingCore::shared().nodes();
    return std::any_of(nodes->begin(), nodes->end(), [&](auto& n) { return n.logger == logger; });
}

void MUPLogging::log(bool asynchronous, std::uint64_t level, std::uint64_t flag, std::int64_t context,
                     std::string_view file, std::string_view function, std::uint64_t line,
                     std::optional<std::string_view> tag, std::string_view message) {
    auto& core = LoggingCore::shared();
    EnvelopeHeader header{};
    header.kind = EnvelopeKind::record;
    header.fileLength = clampLength(file.size());
    header.functionLength = clampLength(function.size());
    header.tagLength = tag ? clampLength(tag->size()) + 1 : 0;
    header.flag = flag;
    header.context = context;
    header.level = level;
    header.line = line;
    header.timestamp = plat::Clock::now();
    core.post(header, file, function, tag, message);
    if (!asynchronous) core.flush();
}

void MUPLogging::flush() { LoggingCore::shared().flush(); }

void MUPLogging::performOnLoggingQueue(std::function<void()> task) { LoggingCore::shared().postTask(std::move(task)); }

bool MUPLogging::isOnLoggingQueue() { return LoggingCore::shared().isWorker(); }
