#include "CommonFileTransmission/CFTContentSeviceUploadHelper.h"

#include <cmath>
#include <ctime>

#include "MUPFoundationProfiler/MUPLogRedactor.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "plat/Clock.h"
#include "plat/DispatchQueue.h"
#include "plat/Json.h"

namespace {

// "yyyy-MM-dd HH:mm:ss" in the fixed zone 8 hours east of Greenwich.
std::string reportDate() {
    const auto seconds = static_cast<std::time_t>(std::floor(plat::Clock::now())) + 28800;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace

std::string CFTContentSeviceUploadInfo::getUploadJsonString() const {
    plat::Dictionary json;
    json.set("date", plat::Value(reportDate()));
    json.set("try_times", plat::Value(tryTimes));
    json.set("lastStatus", plat::Value(error ? "failure" : "success"));
    json.set("uid", plat::Value(static_cast<std::int64_t>(currentUid)));
    json.set("url", plat::Value(MUPLogRedactor::redact(url)));
    json.set("exception", plat::Value(error ? MUPLogRedactor::redact(error->localizedDescription()) : std::string()));
    auto text = plat::Json::write(plat::Value(json));
    return text ? *text : std::string("{}");
}

std::shared_ptr<CFTContentSeviceUploadHelper> CFTContentSeviceUploadHelper::sharedInstance() {
    static const auto instance = std::make_shared<CFTContentSeviceUploadHelper>();
    return instance;
}

void CFTContentSeviceUploadHelper::uploadLogWithTryTimes(std::int64_t tryTimes, const std::string& url,
                                                         const std::optional<plat::Error>& error) {
    auto info = std::make_shared<CFTContentSeviceUploadInfo>();
    info->tryTimes = tryTimes;
    info->url = url;
    info->error = error;
    uploadLogWithInfo(info);
}

void CFTContentSeviceUploadHelper::uploadLogWithInfo(const std::shared_ptr<CFTContentSeviceUploadInfo>& info) {
    if (!info) return;
    info->currentUid = currentUid();
    plat::DispatchQueue::global()->async([info] {
        MUPLogging::log(true, kReportLevel, kReportLevel, kReportContext, __FILE__, __func__, __LINE__, std::nullopt,
                        info->getUploadJsonString());
    });
}
