#include "IMSDK/src/Util/IMSFaultline.h"

#include <algorithm>
#include <exception>

#include "IMSDK/src/Util/IMLog.h"
#include "WFMKit/WFMWeftmill.h"

void IMSFaultline::reportException(const std::shared_ptr<IMSException>& exception) {
    if (!exception) return;
    try {
        WFMWeftmill::instance()->triggerEvent(plat::Value(), kReportExceptionEvent,
                                              plat::Dictionary{{kReportExceptionParamKey, plat::Value(exception)}});
    } catch (const std::exception& e) {
        IMLogError("report exception failed: %@", std::string(e.what()));
    }
}

void IMSFaultline::reportExceptionWithName(const std::string& name, const std::optional<std::string>& reason,
                                           const std::optional<plat::Error>& error, const plat::Value& userInfo,
                                           const std::optional<std::string>& debugInfo) {
    IMSException::Entries entries;
    auto put = [&entries](const std::string& key, plat::Value value) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == key; });
        if (it != entries.end()) {
            it->second = std::move(value);
        } else {
            entries.emplace_back(key, std::move(value));
        }
    };
    if (error) {
        if (error->code() != 0) put("code", plat::Value(error->code()));
        if (!error->domain().empty()) put("domain", plat::Value(error->domain()));
        const std::string description = error->localizedDescription();
        if (!description.empty()) put("localizedDescription", plat::Value(description));
    }
    if (userInfo.isDictionary()) {
        for (const auto& [key, value] : userInfo.asDictionary()) put(key, value);
    }
    if (debugInfo) put("debugInfo", plat::Value(*debugInfo));
    reportException(std::make_shared<IMSException>(name, reason, std::move(entries)));
}
