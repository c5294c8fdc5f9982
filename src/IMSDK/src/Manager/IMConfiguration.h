#pragma once
// What a service manager is built with: the user's sandbox and id (and, for
// callers, a token and a server address that the engine does not read).

#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/src/IMEnvironment/IMSSandBox.h"
#include "IMSDK/src/IMEnvironment/IMURL.h"
#include "plat/Object.h"

class IMConfiguration : public plat::Object {
public:
    static constexpr const char* kSandBoxDomain = "com.77.im.sandbox.v8";

    /// The sandbox of domain "com.77.im.sandbox.v8" for the user id (created on
    /// disk) and the id.
    static std::shared_ptr<IMConfiguration> configurationWithUid(std::uint64_t uid);

    std::string className() const override { return "IMConfiguration"; }

    const std::shared_ptr<IMSSandBox>& sandBox() const { return sandBox_; }
    void setSandBox(std::shared_ptr<IMSSandBox> sandBox) { sandBox_ = std::move(sandBox); }
    const std::string& token() const { return token_; }
    void setToken(std::string token) { token_ = std::move(token); }
    std::uint64_t uid() const { return uid_; }
    void setUid(std::uint64_t uid) { uid_ = uid; }
    const std::shared_ptr<IMURL>& imsUrl() const { return imsUrl_; }
    void setImsUrl(std::shared_ptr<IMURL> url) { imsUrl_ = std::move(url); }

private:
    std::shared_ptr<IMSSandBox> sandBox_;
    std::string token_;
    std::uint64_t uid_ = 0;
    std::shared_ptr<IMURL> imsUrl_;
};
