#pragma once
// The server's error body: "code" (an area, a slash and a code such as
// "UC/PASSWORD_SAME"), "message", "request_id", "host_id" and "server_time",
// all kept as text (a number arrives as its text), plus `errorTime`, the
// date of the error on the server read from the server time when it has a
// recognisable form.
//
// Made empty with init() by callers that build errors of their own, or from
// a decoded JSON body. Carried as an object in an error's user information
// under TDWErrorResponseKey.
//
// Thread safety: a value object; guard it when it is changed while shared.

#include <memory>
#include <optional>
#include <string>

#include "plat/Date.h"
#include "plat/Object.h"
#include "plat/Value.h"

class TDWExtraErrorInfo : public plat::Object {
public:
    static std::shared_ptr<TDWExtraErrorInfo> init();
    /// The body's fields; null when `json` is not a dictionary.
    static std::shared_ptr<TDWExtraErrorInfo> extraErrorInfoWithJSONDictionary(const plat::Value& json);
    /// Registers the class and its JSON key table with the class registry and
    /// the model mapper (idempotent).
    static void registerClass();

    std::string className() const override { return "TDWExtraErrorInfo"; }
    std::string description() const override;

    const std::string& code() const { return code_; }
    void setCode(std::string code) { code_ = std::move(code); }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    const std::string& requestID() const { return requestID_; }
    void setRequestID(std::string requestID) { requestID_ = std::move(requestID); }
    const std::string& hostID() const { return hostID_; }
    void setHostID(std::string hostID) { hostID_ = std::move(hostID); }
    const std::string& serverTime() const { return serverTime_; }
    /// Also sets errorTime from the text when it has a recognisable form.
    void setServerTime(std::string serverTime);
    const std::optional<plat::Date>& errorTime() const { return errorTime_; }
    void setErrorTime(std::optional<plat::Date> errorTime) { errorTime_ = errorTime; }

    /// The body as JSON: the five text fields under their JSON keys.
    plat::Dictionary JSONDictionary() const;

    /// The date a server time text stands for: ISO 8601 with or without
    /// milliseconds, or a number of seconds (milliseconds when it is at least
    /// 10^11) since 1970. None for anything else.
    static std::optional<plat::Date> dateFromServerTime(const std::string& serverTime);

private:
    std::string code_;
    std::string message_;
    std::string requestID_;
    std::string hostID_;
    std::string serverTime_;
    std::optional<plat::Date> errorTime_;
};
