#pragma once
// The request object of the learning components' second REST family: a
// data-access object whose resource URI is a base URL plus a path, with a
// parameter dictionary, the headers and JSON body its model puts on the
// request, and the state, error and time stamp of the last request.
//
// Every request the data layer builds for this object carries the request
// property "ZvTDWRestDao" naming it (see requestMark()), so its model
// rewrites only its own requests.
//
// Thread safety: as the data layer's verbs; the state is written on the
// thread that completes a verb (the main thread for the asynchronous ones).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWRestDao.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Value.h"

class ZvTDWRestDao : public TDWRestDao {
public:
    static constexpr const char* kRequestMarkKey = "ZvTDWRestDao";

    static std::shared_ptr<ZvTDWRestDao> initWithBaseURL(const std::string& baseURL);

    std::string className() const override { return "ZvTDWRestDao"; }
    /// The base URL (with a trailing "/") followed by the path (a leading "/"
    /// of a path of 3 characters or more left out).
    std::string resourceURI() const override;

    const std::string& baseURL() const { return baseURL_; }
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    const std::shared_ptr<plat::Dictionary>& paramDict() const { return paramDict_; }
    void setParamDict(std::shared_ptr<plat::Dictionary> dict);
    void addParam_key(const std::string& key, const plat::Value& value);
    bool addParam_key(const std::string& key, const plat::Value& value, const std::optional<std::string>& msg,
                      std::int32_t msgTime);
    void delParam_key(const std::string& key);
    const std::map<std::string, std::string>& headerDict() const { return headerDict_; }
    void addHeader_key(const std::string& name, const std::string& value) { headerDict_[name] = value; }
    std::optional<std::string> defaultValueForHeader(const std::string& name) const;
    /// Nil clears; data is the body; anything else its JSON (unchanged when
    /// it cannot be written).
    void setHTTPBody(const plat::Value& body);
    const std::optional<plat::Data>& HTTPBody() const { return httpBody_; }

    std::int64_t apiState() const { return apiState_; }
    void setState(std::int64_t state) { apiState_ = state; }
    const std::optional<plat::Error>& error() const { return error_; }
    const std::string& timeStamp() const { return timeStamp_; }
    void setTimeStamp(std::string stamp) { timeStamp_ = std::move(stamp); }
    bool isSending() const { return apiState_ == 1; }
    bool isSuccess() const { return apiState_ == 2; }
    bool isFailure() const { return apiState_ == 3; }

    /// The text of the request property that marks this object's requests.
    std::string requestMark() const;

    // The data layer's verbs with the request state and the log lines.
    plat::Value get(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) override;
    plat::Value list(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) override;
    void getAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                         Failure failure);
    void listAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                          Failure failure);
    void deleteAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                            Failure failure);
    void postAsynchronous(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                          Success success, Failure failure);
    void putAsynchronous(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                         Success success, Failure failure);
    void patchAsynchronous(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                           Success success, Failure failure);

    ZvTDWRestDao() = default;

protected:
    void prepareRequest(plat::URLRequest& request) const override;

private:
    plat::Value synchronous(bool list, const plat::Value& parameters, const std::string& modelClass,
                            plat::Error* error);
    std::pair<Success, Failure> wrap(Success success, Failure failure);

    std::string baseURL_;
    std::string path_;
    std::shared_ptr<plat::Dictionary> paramDict_ = std::make_shared<plat::Dictionary>();
    std::map<std::string, std::string> headerDict_;
    std::optional<plat::Data> httpBody_;
    std::int64_t apiState_ = 0;
    std::optional<plat::Error> error_;
    std::string timeStamp_;
};
