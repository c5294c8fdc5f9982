#pragma once
// The request object of the learning components' first REST family: an HTTP
// client with its own operation queue, a parameter dictionary the models fill
// key by key, the state, error and time stamp of the last request, and the
// signed-in user's MAC "Authorization" on every request.
//
// The user centre is reached by name through the class registry (class
// "UCManager", selector "generateMACContentWithRequest:outputStyle:" taking the
// method, the URL and the output style), so this library does not depend on it
// and runs without it.
//
// Thread safety: sends may start on any thread; the state changes and the
// callers' callbacks run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/Format.h"
#include "plat/HTTPRequestOperationManager.h"
#include "plat/Value.h"

/// Parameter encodings of the client.
enum class ZvApiParameterEncoding : int { Form = 0, JSON = 1 };

/// The e-learning base's timed debug line: "HH:mm:ss.SSS " and the message,
/// written through the logging facade (so its redaction applies). Answers 0.
int elapi_logTimedText(const std::string& message);

template <class... Args>
int elapi_logTimed(std::string_view format, const Args&... args) {
    return elapi_logTimedText(plat::format(format, args...));
}

class ZvApiRequest : public plat::HTTPRequestOperationManager {
public:
    using Success = std::function<void(const std::shared_ptr<plat::HTTPRequestOperation>&, const plat::Value&)>;
    using Failure = std::function<void(const std::shared_ptr<plat::HTTPRequestOperation>&, const plat::Error&)>;

    static constexpr std::int64_t kStateIdle = 0;
    static constexpr std::int64_t kStateSending = 1;
    static constexpr std::int64_t kStateSuccess = 2;
    static constexpr std::int64_t kStateFailure = 3;
    static constexpr const char* kUserCentreClassName = "UCManager";
    static constexpr const char* kSignSelector = "generateMACContentWithRequest:outputStyle:";

    /// A base URL with a path gets a trailing "/" so relative paths keep it.
    static std::shared_ptr<ZvApiRequest> initWithBaseURL(const std::string& baseURL);

    // Parameters and headers ------------------------------------------------------------
    const std::shared_ptr<plat::Dictionary>& paramDict() const { return paramDict_; }
    void setParamDict(std::shared_ptr<plat::Dictionary> dict);
    /// A nil value is stored as the empty string.
    void addParam_key(const std::string& key, const plat::Value& value);
    void delParam_key(const std::string& key);
    void addPostBodyParam(const plat::Dictionary& dict);
    void addHeader_key(const std::string& name, const std::string& value);
    std::optional<std::string> defaultHeader(const std::string& name) const;
    /// Stores a usable value (not nil, not "", not a number whose value is 0)
    /// and answers true; otherwise shows `msg` (a tip when msgTime != 0, an
    /// alert otherwise) and answers false.
    bool addParam_key(const std::string& key, const plat::Value& value, const std::optional<std::string>& msg,
                      std::int32_t msgTime);
    static bool isUsableParamValue(const plat::Value& value);
    void setParameterEncoding(ZvApiParameterEncoding encoding);
    ZvApiParameterEncoding parameterEncoding() const { return encoding_; }

    // Sending ------------------------------------------------------------------------------
    void getPath(const std::string& path, const plat::Value& parameters, Success success, Failure failure);
    void postPath(const std::string& path, const plat::Value& parameters, Success success, Failure failure);
    void putPath(const std::string& path, const plat::Value& parameters, Success success, Failure failure);
    void deletePath(const std::string& path, const plat::Value& parameters, Success success, Failure failure);

    // State -------------------------------------------------------------------------------
    std::int64_t apiState() const { return apiState_; }
    void setApiState(std::int64_t state) { apiState_ = state; }
    const std::optional<plat::Error>& error() const { return error_; }
    const std::string& timeStamp() const { return timeStamp_; }
    void setTimeStamp(std::string stamp) { timeStamp_ = std::move(stamp); }
    bool isSending() const { return apiState_ == kStateSending; }
    bool isSuccess() const { return apiState_ == kStateSuccess; }
    bool isFailure() const { return apiState_ == kStateFailure; }

    /// The signed-in user's MAC for the request through the user centre found
    /// by name (a trailing "?" of the URL left out of the signing); none when
    /// there is no user centre, nobody is signed in or signing fails.
    static std::optional<std::string> macForRequest(const plat::URLRequest& request);
    /// The request itself, or a copy carrying the signed-in user's MAC.
    plat::URLRequest setZVELDefaultHeader(const plat::URLRequest& request) const;

    /// Shows the text for 2 s in a 100 x 100 view at (100, 100) on the key window.
    static void presentTip(const std::string& text, double seconds = 2.0);
    /// Shows an alert "提示信息" with the text and the button "确定".
    static void presentAlert(const std::string& text);
    /// JSON text broken into lines and indented by depth (UTF-16 units).
    static std::string responseString2Format(const std::string& text);
    static constexpr std::size_t kPrettyPrintLimit = 50000;

    /// The content types every JSON answer of this family may carry (only grows).
    static std::set<std::string> acceptedContentTypes();

protected:
    explicit ZvApiRequest(const std::string& baseURL);
    std::shared_ptr<plat::HTTPRequestOperation> makeOperation(const plat::URLRequest& request) override;

private:
    void send(const std::string& method, const std::string& path, const plat::Value& parameters, Success success,
              Failure failure);

    std::shared_ptr<plat::Dictionary> paramDict_;
    std::int64_t apiState_ = kStateIdle;
    std::optional<plat::Error> error_;
    std::string timeStamp_;
    ZvApiParameterEncoding encoding_ = ZvApiParameterEncoding::Form;
};
