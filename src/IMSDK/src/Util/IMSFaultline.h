#pragma once
// Failures of the messaging engine worth a crash report: each becomes a named
// exception that goes, through the component event "report_exception_name"
// with the exception under "report_exception_param_key", to whoever reports
// exceptions to the crash-reporting service. Never throws.
//
// Thread safety: stateless; any thread (the event's handlers run on it).

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/src/Util/IMSException.h"
#include "plat/Error.h"
#include "plat/Value.h"

class IMSFaultline {
public:
    IMSFaultline() = delete;

    static constexpr const char* kReportExceptionEvent = "report_exception_name";
    static constexpr const char* kReportExceptionParamKey = "report_exception_param_key";

    /// Fires the event with `exception`; nothing for none.
    static void reportException(const std::shared_ptr<IMSException>& exception);
    /// Builds the user information "code" (the error's code, when not 0),
    /// "domain" and "localizedDescription" (when the error has them), the
    /// entries of `userInfo` when it is a dictionary (replacing earlier ones),
    /// then "debugInfo"; makes the exception and reports it.
    static void reportExceptionWithName(const std::string& name, const std::optional<std::string>& reason,
                                        const std::optional<plat::Error>& error, const plat::Value& userInfo,
                                        const std::optional<std::string>& debugInfo);
};

// The debug text of a reporting site: "<function> line:<line>".
#define IMS_FAULTLINE_DEBUG_INFO ::plat::format("%s line:%d", __func__, __LINE__)
