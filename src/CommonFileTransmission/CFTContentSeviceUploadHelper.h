#pragma once
// Transfer reports: a JSON record of a transfer that needed retries, written
// asynchronously to the content service's log channel (level and flag 32,
// context 10001). Session values in the URL are masked before the record
// is built, so the uploaded log never carries a session.
//
// Thread safety: the user id is atomic; reports may be sent from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/Object.h"

class CFTContentSeviceUploadInfo : public plat::Object {
public:
    std::string className() const override { return "CFTContentSeviceUploadInfo"; }

    std::int64_t tryTimes = 0;
    std::string url;
    std::optional<plat::Error> error;
    std::uint64_t currentUid = 0;

    /// {"date", "try_times", "lastStatus", "uid", "url", "exception"}; the date
    /// in UTC+8 as "yyyy-MM-dd HH:mm:ss"; the URL with its session masked.
    std::string getUploadJsonString() const;
};

class CFTContentSeviceUploadHelper : public plat::Object {
public:
    static constexpr std::uint64_t kReportLevel = 32;
    static constexpr std::int64_t kReportContext = 10001;

    std::string className() const override { return "CFTContentSeviceUploadHelper"; }
    static std::shared_ptr<CFTContentSeviceUploadHelper> sharedInstance();

    std::uint64_t currentUid() const { return currentUid_.load(); }
    void setCurrentUid(std::uint64_t uid) { currentUid_.store(uid); }

    void uploadLogWithTryTimes(std::int64_t tryTimes, const std::string& url, const std::optional<plat::Error>& error);
    void uploadLogWithInfo(const std::shared_ptr<CFTContentSeviceUploadInfo>& info);

private:
    std::atomic<std::uint64_t> currentUid_{0};
};
