#include "MUPFoundationProfiler/MUPFileLogger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/Clock.h"

MUPFileLogger::MUPFileLogger(std::shared_ptr<MUPLogFileManager> manager) : logFileManager_(std::move(manager)) {}

std::shared_ptr<MUPFileLogger> MUPFileLogger::initWithLogFileManager(std::shared_ptr<MUPLogFileManager> manager) {
    if (!manager) return nullptr;
    return std::shared_ptr<MUPFileLogger>(new MUPFileLogger(std::move(manager)));
}

MUPFileLogger::~MUPFileLogger() {
    writeBuffer();
    closeCurrentFile();
}

void MUPFileLogger::rollLogFile() {
    std::weak_ptr<MUPLogger> weakSelf = weak_from_this();
    MUPLogging::performOnLoggingQueue([weakSelf] {
        if (auto self = std::static_pointer_cast<MUPFileLogger>(weakSelf.lock())) self->rollNow();
    });
}

std::optional<MUPLogFileInfo> MUPFileLogger::currentLogFileInfo() {
    if (!current_ && !openCurrentFile()) return std::nullopt;
    return current_;
}

void MUPFileLogger::logMessage(const MUPLogMessage& logMessage) {
    auto text = formattedText(logMessage);
    if (!text) return;
    if (text->empty() || text->back() != '\n') text->push_back('\n');

    if (unusable_) return;
    if (!current_ && !openCurrentFile()) return;
    const double frequency = rollingFrequency();
    if (frequency > 0 && plat::Clock::now() - createdAt_ >= frequency) {
        rollNow();
        if (!openCurrentFile()) return;
    }

    buffer_ += *text;
    fileSize_ += text->size();
    if (buffer_.size() >= kBufferLimit) writeBuffer();
    const auto maximum = maximumFileSize();
    if (maximum > 0 && fileSize_ >= maximum) rollNow();
}

void MUPFileLogger::flush() { writeBuffer(); }

void MUPFileLogger::logQueueDidBecomeIdle() { writeBuffer(); }

bool MUPFileLogger::openCurrentFile() {
    const auto& manager = *logFileManager_;
    std::optional<MUPLogFileInfo> chosen;
    if (!doNotReuseLogFiles()) {
        auto infos = manager.sortedLogFileInfos();
        if (!infos.empty() && !infos.front().isArchived()) {
            auto& newest = infos.front();
            const auto maximum = maximumFileSize();
            const auto frequency = rollingFrequency();
            const bool due =
                (maximum > 0 && newest.fileSize() >= maximum) || (frequency > 0 && newest.age() >= frequency);
            if (due) {
                newest.setIsArchived(true);
                logFileManager_->didArchiveLogFile(newest.filePath());
            } else {
                chosen = newest;
            }
        }
    }
    if (!chosen) {
        auto created = logFileManager_->createNewLogFile();
        if (!created) {
            giveUp(created.error().localizedDescription());
            return false;
        }
        chosen = MUPLogFileInfo(*created);
        createdAt_ = plat::Clock::now();
    } else {
        createdAt_ = chosen->creationDate().value_or(plat::Date::now()).timeIntervalSince1970();
    }

    const int fd = ::open(chosen->filePath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        giveUp("could not open " + chosen->filePath() + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    ::fstat(fd, &st);
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    fileSize_ = static_cast<std::uint64_t>(st.st_size) + buffer_.size();
    current_ = std::move(chosen);
    return true;
}

void MUPFileLogger::giveUp(const std::string& reason) {
    unusable_ = true;
    buffer_.clear();
    MUPSystemConsole::print("MUPFileLogger: " + reason + "; logging continues without the log file");
}

bool MUPFileLogger::currentFileWasRemoved() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_nlink == 0) return true;
    if (::stat(current_->filePath().c_str(), &st) != 0) return true;
    return st.st_dev != device_ || st.st_ino != inode_;
}

void MUPFileLogger::writeBuffer() {
    if (buffer_.empty() || fd_ < 0) return;
    if (currentFileWasRemoved()) {
        // The file was deleted or moved under us: what is buffered starts the
        // next file.
        std::string pending = std::move(buffer_);
        buffer_.clear();
        rollNow();
        buffer_ = std::move(pending);
        if (!openCurrentFile()) {
            buffer_.clear();
            return;
        }
    }
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const auto n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (!writeFailureReported_) {
                writeFailureReported_ = true;
                MUPSystemConsole::print("MUPFileLogger: write failed: " + std::string(std::strerror(errno)) +
                                        " (reported once; records that cannot be written are dropped)");
            }
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void MUPFileLogger::closeCurrentFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void MUPFileLogger::rollNow() {
    if (!current_) return;
    writeBuffer();
    closeCurrentFile();
    auto rolled = std::move(*current_);
    current_.reset();
    fileSize_ = buffer_.size();
    // A file deleted under us has nothing left to archive.
    if (rolled.exists() && rolled.setIsArchived(true)) {
        logFileManager_->didRollAndArchiveLogFile(rolled.filePath());
    }
}
