#include "MUPFoundationProfiler/MUPCompressingLogFileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>

#include "MUPFoundationProfiler/MUPLogFileInfo+Compressor.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/DispatchQueue.h"
#include "plat/RunLoop.h"
#include "plat/Timer.h"

namespace {

constexpr std::size_t kInputBufferSize = 2048;
constexpr std::size_t kOutputBufferSize = 1024;

// A descriptor closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; answers close()'s result (0 when there was nothing to close).
    int close() {
        const int rc = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// The input "has bytes available" while the read position is before the end.
bool hasBytesAvailable(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const auto position = ::lseek(fd, 0, SEEK_CUR);
    return position >= 0 && position < st.st_size;
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t length, std::string& error) {
    while (length > 0) {
        const auto n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

MUPCompressingLogFileManager::MUPCompressingLogFileManager(std::string logsDirectory)
    : MUPLogFileManager(std::move(logsDirectory)) {}

std::shared_ptr<MUPCompressingLogFileManager> MUPCompressingLogFileManager::init() { return initWithLogsDirectory({}); }

std::shared_ptr<MUPCompressingLogFileManager> MUPCompressingLogFileManager::initWithLogsDirectory(
    std::string logsDirectory) {
    std::shared_ptr<MUPCompressingLogFileManager> manager(new MUPCompressingLogFileManager(std::move(logsDirectory)));
    manager->scheduleInitialPass();
    return manager;
}

MUPCompressingLogFileManager::~MUPCompressingLogFileManager() {
    if (initialPass_) initialPass_->invalidate();
}

void MUPCompressingLogFileManager::scheduleInitialPass() {
    std::weak_ptr<MUPLogFileManager> weakSelf = weak_from_this();
    auto timer = plat::Timer::make(kInitialPassDelay, false, [weakSelf](plat::Timer&) {
        if (auto self = std::static_pointer_cast<MUPCompressingLogFileManager>(weakSelf.lock())) {
            self->compressNextLogFile();
        }
    });
    plat::RunLoop::current().addTimer(timer);
    std::lock_guard lock(mutex_);
    initialPass_ = std::move(timer);
}

bool MUPCompressingLogFileManager::isCompressing() const {
    std::lock_guard lock(mutex_);
    return isCompressing_;
}

void MUPCompressingLogFileManager::setIsCompressing(bool compressing) {
    std::lock_guard lock(mutex_);
    isCompressing_ = compressing;
}

bool MUPCompressingLogFileManager::beginCompressing() {
    std::lock_guard lock(mutex_);
    if (isCompressing_) return false;
    isCompressing_ = true;
    return true;
}

void MUPCompressingLogFileManager::compressNextLogFile() {
    {
        std::lock_guard lock(mutex_);
        if (isCompressing_) return;
        upToDate_ = false;
    }
    MUPSystemConsole::print("CompressingLogFileManager: compressNextLogFile");
    auto infos = sortedLogFileInfos();
    for (auto it = infos.rbegin(); it != infos.rend(); ++it) {
        if (it->isArchived() && !isCompressed(*it)) {
            compressLogFile(*it);
            break;
        }
    }
    std::lock_guard lock(mutex_);
    upToDate_ = true;
}

void MUPCompressingLogFileManager::didArchiveLogFile(const std::string& logFilePath) {
    startWithArchivedFile(logFilePath, "didArchiveLogFile");
}

void MUPCompressingLogFileManager::didRollAndArchiveLogFile(const std::string& logFilePath) {
    startWithArchivedFile(logFilePath, "didRollAndArchiveLogFile");
}

void MUPCompressingLogFileManager::startWithArchivedFile(const std::string& logFilePath, const char* hookName) {
    const MUPLogFileInfo info(logFilePath);
    MUPSystemConsole::print(fmt::format("CompressingLogFileManager: {}: {}", hookName, info.fileName()));
    {
        std::lock_guard lock(mutex_);
        if (!upToDate_ || isCompressing_) return;
    }
    compressLogFile(info);
}

void MUPCompressingLogFileManager::compressLogFile(const MUPLogFileInfo& logFile) {
    if (!beginCompressing()) return;
    std::weak_ptr<MUPLogFileManager> weakSelf = weak_from_this();
    plat::DispatchQueue::global(plat::QueuePriority::Background)->async([weakSelf, logFile] {
        if (auto self = std::static_pointer_cast<MUPCompressingLogFileManager>(weakSelf.lock())) {
            self->backgroundThread_CompressLogFile(logFile);
        }
    });
}

void MUPCompressingLogFileManager::backgroundThread_CompressLogFile(const MUPLogFileInfo& logFile) {
    MUPSystemConsole::print("CompressingLogFileManager: Compressing log file: " + logFile.fileName());
    const auto sourcePath = logFile.filePath();
    const auto outputPath = tempFilePathByAppendingPathExtension(logFile, "gz");

    std::string error;
    bool failed = false;
    {
        struct stat sourceStat {};
        const mode_t mode = ::stat(sourcePath.c_str(), &sourceStat) == 0 ? (sourceStat.st_mode & 0777) : 0644;
        FileDescriptor input(::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC));
        FileDescriptor output(::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
        z_stream strm{};
        const bool zlibReady =
            deflateInit2(&strm, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        if (!input.valid() || !output.valid()) {
            error = std::strerror(errno);
            failed = true;
        } else if (!zlibReady) {
            error = "the compressor could not be set up";
            failed = true;
        }

        unsigned char inBuffer[kInputBufferSize];
        unsigned char outBuffer[kOutputBufferSize];
        std::size_t leftover = 0;
        unsigned long totalIn = 0;
        unsigned long totalOut = 0;
        while (!failed) {
            const auto readCount = ::read(input.get(), inBuffer + leftover, kInputBufferSize - leftover);
            if (readCount < 0) {
                error = std::strerror(errno);
                failed = true;
                break;
            }
            MUPSystemConsole::print(fmt::format("CompressingLogFileManager: Read {} bytes from file", readCount));
            const std::size_t available = leftover + static_cast<std::size_t>(readCount);
            const int flush = hasBytesAvailable(input.get()) ? Z_SYNC_FLUSH : Z_FINISH;

            strm.next_in = inBuffer;
            strm.avail_in = static_cast<uInt>(available);
            strm.next_out = outBuffer;
            strm.avail_out = static_cast<uInt>(kOutputBufferSize);
            const int rc = deflate(&strm, flush);
            if (rc == Z_STREAM_ERROR) {
                error = "the compressor failed";
                failed = true;
                break;
            }
            const std::size_t consumed = available - strm.avail_in;
            const std::size_t produced = kOutputBufferSize - strm.avail_out;
            totalIn += consumed;
            totalOut += produced;
            MUPSystemConsole::print(fmt::format("CompressingLogFileManager: Total bytes uncompressed: {}", totalIn));
            MUPSystemConsole::print(fmt::format("CompressingLogFileManager: Total bytes compressed: {}", totalOut));
            const double ratio = totalIn > 0 ? (1.0 - double(totalOut) / double(totalIn)) * 100.0 : 0.0;
            MUPSystemConsole::print(fmt::format("CompressingLogFileManager: Compression ratio: {:.1f}%", ratio));

            if (!writeAll(output.get(), outBuffer, produced, error)) {
                failed = true;
                break;
            }
            std::memmove(inBuffer, inBuffer + consumed, strm.avail_in);
            leftover = strm.avail_in;
            if (flush == Z_FINISH && leftover == 0 && rc == Z_STREAM_END) break;
        }
        input.close();
        if (output.close() != 0 && !failed) {
            error = std::strerror(errno);
            failed = true;
        }
        if (zlibReady) deflateEnd(&strm);
    }

    std::weak_ptr<MUPLogFileManager> weakSelf = weak_from_this();
    if (failed) {
        MUPSystemConsole::print(fmt::format("Compression of {} failed: {}", sourcePath, error));
        if (::unlink(outputPath.c_str()) != 0 && errno != ENOENT) {
            MUPSystemConsole::print(
                fmt::format("Failed to clean up {} after failed compression: {}", outputPath, std::strerror(errno)));
        }
        MUPLogging::performOnLoggingQueue([weakSelf, logFile] {
            if (auto self = std::static_pointer_cast<MUPCompressingLogFileManager>(weakSelf.lock())) {
                self->compressionDidFail(logFile);
            }
        });
        return;
    }

    if (::unlink(sourcePath.c_str()) != 0) {
        MUPSystemConsole::print(fmt::format("Warning: failed to remove original file {} after compression: {}",
                                            sourcePath, std::strerror(errno)));
    }
    MUPLogFileInfo compressed(outputPath);
    compressed.setIsArchived(true);
    compressed.renameFile(fileNameByAppendingPathExtension(logFile, "gz"));
    MUPLogging::performOnLoggingQueue([weakSelf, compressed] {
        if (auto self = std::static_pointer_cast<MUPCompressingLogFileManager>(weakSelf.lock())) {
            self->compressionDidSucceed(compressed);
        }
    });
}

void MUPCompressingLogFileManager::compressionDidSucceed(const MUPLogFileInfo& logFile) {
    MUPSystemConsole::print("CompressingLogFileManager: compressionDidSucceed: " + logFile.fileName());
    setIsCompressing(false);
    compressNextLogFile();
}

void MUPCompressingLogFileManager::compressionDidFail(const MUPLogFileInfo& logFile) {
    MUPSystemConsole::print("CompressingLogFileManager: compressionDidFail: " + logFile.fileName());
    setIsCompressing(false);
    // The pass is retried on the main queue: the logging queue has no run
    // loop that a delayed call could wait on.
    std::weak_ptr<MUPLogFileManager> weakSelf = weak_from_this();
    plat::DispatchQueue::main()->asyncAfter(kRetryDelay, [weakSelf] {
        if (auto self = std::static_pointer_cast<MUPCompressingLogFileManager>(weakSelf.lock())) {
            self->compressNextLogFile();
        }
    });
}
