#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"

// Questions about the running system, the application bundle, the device
// family and the screen, asked in one place. Every answer is computed when
// asked, except the bundle identifier, which is read once per process.
//
// A singleton: singleton() makes the one instance; copies are that instance;
// init() before it exists is refused (the platform's unrecognised-operation
// exception), afterwards it answers the instance.
//
// Thread safety: every member may be called from any thread; the screen is
// read at call time.
class MUPSystemInfo : public plat::Object {
public:
    static std::shared_ptr<MUPSystemInfo> singleton();
    static std::shared_ptr<MUPSystemInfo> init();
    std::shared_ptr<MUPSystemInfo> copy() const { return singleton(); }
    std::shared_ptr<MUPSystemInfo> mutableCopy() const { return singleton(); }

    std::string className() const override { return "MUPSystemInfo"; }

    // "<system name> <system version>".
    static std::string OSVersion();
    // The main bundle's "CFBundleVersion" / "CFBundleShortVersionString"; none when absent.
    static std::optional<std::string> appVersion();
    static std::optional<std::string> appShortVersion();
    // The main bundle's "CFBundleIdentifier", read on the first call.
    static std::optional<std::string> appIdentifier();
    // The first non-empty first scheme of the URL types (named `name`, or any).
    static std::optional<std::string> appSchema();
    static std::optional<std::string> appSchema(const std::optional<std::string>& name);

    static std::string deviceModel();
    static bool isDevicePhone();
    static bool isDevicePad();
    static bool requiresPhoneOS();

    static bool isPhone();
    static bool isPhone35();
    static bool isPhoneRetina35();
    static bool isPhoneRetina4();
    static bool isPad();
    static bool isPadRetina();
    // The main screen's current mode, in pixels, in either orientation.
    static bool isScreenSize(double width, double height);

    // Tests: forget the remembered bundle identifier and the instance.
    static void resetForTesting();

private:
    struct PrivateTag {};

public:
    explicit MUPSystemInfo(PrivateTag) {}
};
