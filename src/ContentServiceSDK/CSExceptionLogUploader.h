#pragma once
// Sends the exception log to the content service: the log folder is zipped
// into the upload folder ("qj.kxp.cs/logs" of the documents directory) and
// each waiting zip is stored as an entry under the environment's log path,
// "<folder>/<yyyyMMdd>/<HHmmss>.zip" in the device's time zone.
//
// Where each environment's logs go and the session they are sent under are
// deployment settings (bundle/weft_mill/app/cs_exception_log.json, or
// configure()); an environment without a target keeps its zips and sends
// nothing. Sessions are never written to any log.
//
// Passes run one after another on the shared recorder's serial queue. The
// work is bounded: at most maxWaitingZips zips wait in the upload folder
// (the oldest are dropped), and a pass tries each waiting zip once. Only
// archives this program made wait: files named "<UUID>.zip"; any other file
// in the folder is neither sent nor deleted.
//
// Requests for a pass are bounded too. While a pass waits in the queue a
// further request adds nothing (the waiting pass will zip whatever the log
// holds when it runs). The record count's requests (50 and more records
// since the last successful upload) are held back harder, since the pass's
// own failing requests are records as well and would otherwise ask for pass
// after pass while the service cannot be reached: they are ignored while a
// pass waits or runs, and after a pass whose fresh zip could not be stored
// they are ignored for a back-off of kFirstBackoff seconds, doubled after
// each further failed pass up to kMaxBackoff and cleared by a success. The
// schedule's timer and the "UploadExceptionLog" notification are not held
// back by it.
//
// Thread safety: every member may be called from any thread; the settings
// are guarded by a mutex. compressUpload(), reUpload() and
// uploadExceptinWithZipPath() block the caller (never the main thread).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "plat/Error.h"

class CSExceptionLogUploader {
public:
    CSExceptionLogUploader() = delete;

    static constexpr const char* kDefaultUploadFolder = "qj.kxp.cs/logs";

    struct Target {
        std::string pathFormat;  ///< two "%@": the date folder, then the time name
        std::string session;
    };
    struct Settings {
        std::string uploadFolder = kDefaultUploadFolder;  ///< inside the documents directory
        std::size_t maxWaitingZips = 20;
        std::map<std::int64_t, Target> targets;  ///< by environment number
    };

    /// Settings from a JSON file of the shipped form. An "uploadFolder" that
    /// leaves the documents directory (absolute, "..", a link out) is an error.
    static plat::Result<Settings> settingsFromFile(const std::string& path);
    /// The settings shipped in the main bundle.
    static plat::Result<Settings> shippedSettings();
    static void configure(Settings settings);
    static Settings settings();

    /// The upload folder (made when missing): the settings' folder joined
    /// safely to the documents directory; one that leaves it is refused with
    /// a record and the default folder is used.
    static std::string uploadDirectory();
    /// Zips the exception log into `folder`: the zip's path, or nothing when
    /// there was nothing to send or the archive could not be made (the log
    /// folder then stays). The log folder is removed once the zip is made.
    static std::optional<std::string> compressLogFileWithResultPath(const std::string& folder);
    /// Stores one zip for the current environment; deletes it on success.
    static bool uploadExceptinWithZipPath(const std::string& zipPath);
    /// Zips the log and sends the zip; true when it was stored.
    static bool compressUpload();
    /// Tries every waiting zip once; answers how many were stored.
    static std::size_t reUpload();
    /// One pass: compressUpload() (a success resets the recorder's count and
    /// the periodic schedule), then reUpload().
    static void uploadPass();
    static constexpr double kFirstBackoff = 30;
    static constexpr double kMaxBackoff = 1800;

    /// Queues one pass on the recorder's queue, unless one is already waiting.
    static void uploadExceptionLog();
    /// The record count's request: queues a pass unless one waits or runs or
    /// the back-off after a failed pass lasts; answers whether it queued one.
    static bool uploadExceptionLogForRecordCount();
    /// Seconds for which count requests are held back now (0: none).
    static double remainingBackoff();
    /// Forgets the back-off and the waiting pass (tests).
    static void resetPassStateForTesting();
};
