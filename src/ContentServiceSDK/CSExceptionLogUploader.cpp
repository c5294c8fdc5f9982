#include "ContentServiceSDK/CSExceptionLogUploader.h"

#include <algorithm>
#include <mutex>

#include "ContentServiceSDK/CSDentryUpload.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSExceptionLogSchedule.h"
#include "ContentServiceSDK/CSLog.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPZipArchive.h"
#include "plat/Bundle.h"
#include "plat/Clock.h"
#include "plat/Date.h"
#include "plat/DateFormatter.h"
#include "plat/FileManager.h"
#include "plat/HTTPURLResponse.h"
#include "plat/Json.h"
#include "plat/QueryString.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"
#include "plat/StringUtils.h"
#include "plat/Uuid.h"

namespace {

std::mutex& settingsMutex() {
    static std::mutex mutex;
    return mutex;
}

CSExceptionLogUploader::Settings& current() {
    static CSExceptionLogUploader::Settings settings;
    return settings;
}

/// Which passes are waiting or running, and the record count's back-off.
struct PassState {
    bool queued = false;
    bool running = false;
    double backoff = 0;    // seconds of the last back-off; 0 after a success
    double notBefore = 0;  // monotonic clock reading before which count requests are ignored
};

std::mutex& passMutex() {
    static std::mutex mutex;
    return mutex;
}

PassState& passState() {
    static PassState state;
    return state;
}

/// Marks a pass as queued when none waits; answers whether the caller queues it.
bool claimQueuedPass(bool forRecordCount) {
    std::lock_guard lock(passMutex());
    auto& state = passState();
    if (state.queued) return false;
    if (forRecordCount && (state.running || plat::Clock::monotonic() < state.notBefore)) return false;
    state.queued = true;
    return true;
}

plat::Error settingsError(const std::string& description) {
    return plat::Error::make("ContentServiceErrorDomain", 0, description);
}

std::string nowText(const char* pattern) {
    plat::DateFormatter formatter;
    formatter.setDateFormat(pattern);
    return formatter.stringFromDate(plat::Date::now());
}

/// The path format with its two "%@" filled in order.
std::string remotePath(std::string format, const std::string& date, const std::string& time) {
    for (const std::string* value : {&date, &time}) {
        const auto at = format.find("%@");
        if (at == std::string::npos) break;
        format.replace(at, 2, *value);
    }
    return format;
}

/// Only archives this program made ("<UUID>.zip", see compressLogFileWithResultPath) wait
/// in the upload folder: other files there are never sent or deleted.
bool isOwnArchiveName(const std::string& name) {
    return plat::hasSuffix(name, ".zip") && plat::Uuid::fromString(std::string_view(name).substr(0, name.size() - 4));
}

std::vector<std::string> waitingZips(const std::string& folder) {
    std::vector<std::string> zips;
    auto names = plat::FileManager::contentsOfDirectory(folder);
    if (!names) return zips;
    for (const auto& name : names.value()) {
        if (!isOwnArchiveName(name)) continue;
        const auto attributes = plat::FileManager::attributes(folder + "/" + name);
        if (attributes && attributes->type == plat::FileAttributes::Type::Regular) zips.push_back(folder + "/" + name);
    }
    return zips;
}

/// Drops the oldest zips beyond the limit, so an unreachable service cannot pile them up.
void boundWaitingZips(const std::string& folder, std::size_t limit) {
    auto zips = waitingZips(folder);
    if (zips.size() <= limit) return;
    std::sort(zips.begin(), zips.end(), [](const std::string& a, const std::string& b) {
        const auto ta = plat::FileManager::attributes(a);
        const auto tb = plat::FileManager::attributes(b);
        const double da = ta ? ta->modificationDate.timeIntervalSince1970() : 0;
        const double db = tb ? tb->modificationDate.timeIntervalSince1970() : 0;
        return da < db;
    });
    for (std::size_t i = 0; i + limit < zips.size(); ++i) {
        MUPLogWarn("dropping waiting exception log %@", zips[i]);
        (void)plat::FileManager::remove(zips[i]);
    }
}

}  // namespace

plat::Result<CSExceptionLogUploader::Settings> CSExceptionLogUploader::settingsFromFile(const std::string& path) {
    auto text = plat::FileManager::readFile(path);
    if (!text) return text.error();
    auto json = plat::Json::parse(text.value());
    if (!json || !json->isDictionary()) return settingsError("The log upload settings are not a JSON object.");
    Settings settings;
    if (const auto* folder = (*json)["uploadFolder"].getString()) {
        if (!plat::SafePath::join(plat::Sandbox::documentsDirectory(), *folder)) {
            return settingsError("The log upload folder \"" + *folder + "\" leaves the documents folder.");
        }
        settings.uploadFolder = *folder;
    }
    if ((*json)["maxWaitingZips"].isInteger() && (*json)["maxWaitingZips"].asInt() > 0) {
        settings.maxWaitingZips = static_cast<std::size_t>((*json)["maxWaitingZips"].asInt());
    }
    for (const auto& [key, value] : (*json)["targets"].asDictionary()) {
        char* end = nullptr;
        const long long environment = std::strtoll(key.c_str(), &end, 10);
        const auto* format = value["path"].getString();
        const auto* session = value["session"].getString();
        if (key.empty() || *end != '\0' || !format || !session || session->empty()) {
            return settingsError("A log upload target is incomplete.");
        }
        settings.targets[environment] = Target{*format, *session};
    }
    return settings;
}

plat::Result<CSExceptionLogUploader::Settings> CSExceptionLogUploader::shippedSettings() {
    auto bundle = plat::Bundle::mainBundle();
    if (!bundle) return settingsError("There is no main bundle.");
    return settingsFromFile(bundle->resourcePath() + "/weft_mill/app/cs_exception_log.json");
}

void CSExceptionLogUploader::configure(Settings settings) {
    std::lock_guard lock(settingsMutex());
    current() = std::move(settings);
}

CSExceptionLogUploader::Settings CSExceptionLogUploader::settings() {
    std::lock_guard lock(settingsMutex());
    return current();
}

std::string CSExceptionLogUploader::uploadDirectory() {
    const std::string documents = plat::Sandbox::documentsDirectory();
    const std::string configured = settings().uploadFolder;
    auto folder = plat::SafePath::join(documents, configured);
    if (!folder) {
        MUPLogError("exception log upload folder %@ refused (it leaves Documents); using %@", configured,
                    std::string(kDefaultUploadFolder));
        folder = plat::SafePath::join(documents, kDefaultUploadFolder);
    }
    (void)plat::FileManager::createDirectory(folder.value(), true);
    return folder.value();
}

std::optional<std::string> CSExceptionLogUploader::compressLogFileWithResultPath(const std::string& folder) {
    const std::string zipPath = folder + "/" + plat::Uuid::randomString() + ".zip";
    MUPLogDebug("output compress zip log file path = %@", zipPath);
    const std::string logs = CSLog::logsDirectory();
    MUPLogDebug("origin compress log directory = %@", logs);
    auto names = plat::FileManager::contentsOfDirectory(logs);
    if (!names) return std::nullopt;
    const bool nothing = std::all_of(names->begin(), names->end(),
                                     [](const std::string& name) { return name.empty() || name[0] == '.'; });
    if (nothing) return std::nullopt;
    if (auto made = MUPZipArchive::createZipFileAtPath(zipPath, logs); !made) {
        MUPLogError("compress log failure: %@", made.error().localizedDescription());
        return std::nullopt;
    }
    (void)plat::FileManager::remove(logs);
    return zipPath;
}

bool CSExceptionLogUploader::uploadExceptinWithZipPath(const std::string& zipPath) {
    const std::int64_t environment = CSEnvironment::currentServiceEnvironment();
    std::optional<Target> target;
    {
        std::lock_guard lock(settingsMutex());
        const auto it = current().targets.find(environment);
        if (it != current().targets.end()) target = it->second;
    }
    if (!target) return false;
    if (!plat::FileManager::exists(zipPath)) return false;
    const std::string path = remotePath(target->pathFormat, nowText("yyyyMMdd"), nowText("HHmmss"));
    // The periodic pass stays off from here until an upload succeeds.
    CSExceptionLogSchedule::shared().invalidateTimer();
    CSDentry entry;
    entry.scope = 1;
    entry.inode = std::make_shared<CSInode>();
    entry.inode->mime = "application/zip";
    auto extend = std::make_shared<CSExtendUploadData>();
    extend->filePath = path;
    plat::Error error;
    const auto stored = CSDentryUpload::upload(entry, zipPath, extend, target->session, {}, &error);
    if (!stored || !error.domain().empty()) return false;
    (void)plat::FileManager::remove(zipPath);
    return true;
}

bool CSExceptionLogUploader::compressUpload() {
    const std::string folder = uploadDirectory();
    const auto zip = compressLogFileWithResultPath(folder);
    boundWaitingZips(folder, settings().maxWaitingZips);
    return zip && plat::FileManager::exists(*zip) && uploadExceptinWithZipPath(*zip);
}

std::size_t CSExceptionLogUploader::reUpload() {
    std::size_t stored = 0;
    for (const auto& zip : waitingZips(uploadDirectory())) stored += uploadExceptinWithZipPath(zip) ? 1 : 0;
    return stored;
}

void CSExceptionLogUploader::uploadPass() {
    const bool stored = compressUpload();
    {
        std::lock_guard lock(passMutex());
        auto& state = passState();
        if (stored) {
            state.backoff = 0;
            state.notBefore = 0;
        } else {
            state.backoff = state.backoff == 0 ? kFirstBackoff : std::min(state.backoff * 2, kMaxBackoff);
            state.notBefore = plat::Clock::monotonic() + state.backoff;
        }
    }
    if (stored) CSException::exceptionManager()->setExceptionCount(0);
    reUpload();
    // Each zip upload stops the periodic pass, the waiting ones sent just now
    // included, so a pass that stored its fresh zip starts the period at its
    // end; otherwise a success followed by waiting zips would leave it off.
    if (stored) CSExceptionLogSchedule::shared().resetTimer();
}

namespace {

void queuePass() {
    CSException::exceptionManager()->queue()->async([] {
        {
            std::lock_guard lock(passMutex());
            passState().queued = false;
            passState().running = true;
        }
        CSExceptionLogUploader::uploadPass();
        std::lock_guard lock(passMutex());
        passState().running = false;
    });
}

}  // namespace

void CSExceptionLogUploader::uploadExceptionLog() {
    if (claimQueuedPass(false)) queuePass();
}

bool CSExceptionLogUploader::uploadExceptionLogForRecordCount() {
    if (!claimQueuedPass(true)) return false;
    queuePass();
    return true;
}

double CSExceptionLogUploader::remainingBackoff() {
    std::lock_guard lock(passMutex());
    return std::max(0.0, passState().notBefore - plat::Clock::monotonic());
}

void CSExceptionLogUploader::resetPassStateForTesting() {
    std::lock_guard lock(passMutex());
    passState() = PassState{};
}
