#include "MUPFoundationProfiler/MUPLogFileManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>

#include "MUPFoundationProfiler/MUPProcessIdentity.h"
#include "plat/Bundle.h"
#include "plat/Sandbox.h"

namespace fs = std::filesystem;

namespace {

// "yyyy'-'MM'-'dd' 'HH'-'mm'" in UTC.
std::string fileDateText(plat::Date date) {
    const auto seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm tm{};
    ::gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H-%M", &tm);
    return text;
}

bool isValidFileDate(const std::string& text) {
    std::tm tm{};
    const char* end = ::strptime(text.c_str(), "%Y-%m-%d %H-%M", &tm);
    if (!end || *end != '\0') return false;
    // strptime accepts a day 31 in a 30-day month; the round trip refuses it.
    std::tm copy = tm;
    const auto t = ::timegm(&copy);
    return t != -1 && copy.tm_mday == tm.tm_mday && copy.tm_mon == tm.tm_mon;
}

}  // namespace

MUPLogFileManager::MUPLogFileManager(std::string logsDirectory) : logsDirectory_(std::move(logsDirectory)) {}

std::shared_ptr<MUPLogFileManager> MUPLogFileManager::initWithLogsDirectory(std::string logsDirectory) {
    return std::shared_ptr<MUPLogFileManager>(new MUPLogFileManager(std::move(logsDirectory)));
}

std::string MUPLogFileManager::defaultLogsDirectory() const {
    return (fs::path(plat::Sandbox::cachesDirectory()) / "Logs").string();
}

std::string MUPLogFileManager::logsDirectory() const {
    std::string dir = logsDirectory_.empty() ? defaultLogsDirectory() : logsDirectory_;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string MUPLogFileManager::applicationName() const {
    if (const auto bundle = plat::Bundle::mainBundle()) {
        auto identifier = bundle->bundleIdentifier();
        if (!identifier.empty()) return identifier;
    }
    return MUPProcessIdentity::processName();
}

bool MUPLogFileManager::isLogFile(const std::string& fileName) const {
    const std::string prefix = applicationName() + " ";
    const std::string suffix = ".log";
    if (fileName.size() < prefix.size() + suffix.size()) return false;
    if (fileName.compare(0, prefix.size(), prefix) != 0) return false;
    if (fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    static const std::regex middle(R"(^(\d{4}-\d{2}-\d{2} \d{2}-\d{2})( [0-9]+)?$)");
    const std::string rest = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    std::smatch m;
    return std::regex_match(rest, m, middle) && isValidFileDate(m[1].str());
}

std::string MUPLogFileManager::newLogFileName(plat::Date creationTime) const {
    return applicationName() + " " + fileDateText(creationTime) + ".log";
}

std::vector<std::string> MUPLogFileManager::unsortedLogFilePaths() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(logsDirectory(), ec)) {
        const auto name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && isLogFile(name)) out.push_back(entry.path().string());
    }
    return out;
}

std::vector<MUPLogFileInfo> MUPLogFileManager::unsortedLogFileInfos() const {
    std::vector<MUPLogFileInfo> out;
    for (auto& path : unsortedLogFilePaths()) out.emplace_back(std::move(path));
    return out;
}

std::vector<MUPLogFileInfo> MUPLogFileManager::sortedLogFileInfos() const {
    auto infos = unsortedLogFileInfos();
    std::sort(infos.begin(), infos.end(), [](const MUPLogFileInfo& a, const MUPLogFileInfo& b) {
        const auto da = a.creationDate().value_or(plat::Date());
        const auto db = b.creationDate().value_or(plat::Date());
        if (da != db) return da > db;
        return a.fileName() > b.fileName();
    });
    return infos;
}

plat::Result<std::string> MUPLogFileManager::createNewLogFile() {
    const auto dir = fs::path(logsDirectory());
    const auto base = newLogFileName(plat::Date::now());
    const auto stem = base.substr(0, base.size() - 4);  // without ".log"
    for (unsigned long attempt = 1;; ++attempt) {
        const auto name = attempt == 1 ? base : stem + " " + std::to_string(attempt) + ".log";
        const auto path = (dir / name).string();
        // A name whose gzipped archive exists (or is being written) is taken
        // too: the next archive of that name would replace it.
        std::error_code ec;
        if (fs::exists(path + ".gz", ec) || fs::exists(dir / ("temp-" + name + ".gz"), ec)) continue;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            deleteOldLogFiles();
            return path;
        }
        if (errno != EEXIST) {
            return plat::Error::make("MUPLogFileManager", errno,
                                     "Could not create the log file " + path + ": " + std::strerror(errno));
        }
    }
}

void MUPLogFileManager::deleteOldLogFiles() {
    const auto infos = sortedLogFileInfos();
    const auto maxFiles = maximumNumberOfLogFiles();
    const auto quota = logFilesDiskQuota();
    std::uint64_t total = 0;
    bool overQuota = false;
    for (std::size_t i = 0; i < infos.size(); ++i) {
        const auto& info = infos[i];
        total += info.fileSize();
        if (quota > 0 && total > quota) overQuota = true;
        const bool beyondCount = maxFiles > 0 && i >= maxFiles;
        if (!beyondCount && !overQuota) continue;
        if (i == 0 && !info.isArchived()) continue;
        ::unlink(info.filePath().c_str());
    }
}
