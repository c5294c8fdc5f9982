#pragma once

#include <optional>
#include <string>

namespace plat {

// The device the application runs on: its system, its model and the
// identifier it gives the applications of one maker.
//
// A stand-in. The system is "iOS" "9.3", the model "iPhone", the idiom the
// phone's and the hardware model "iPhone8,1" unless a test says otherwise. The identifier for vendor is a name-based UUID of the
// device's identity (the machine id, /etc/machine-id, or a seed a test sets)
// and the maker's part of the main bundle's identifier (its first two
// dot-separated components: "com.example.app" → "com.example"); so it stays
// the same across restarts, is shared by one maker's applications and
// differs between makers and devices.
//
// Thread safety: every member may be called from any thread.
// How the user interface is laid out on the device.
enum class UserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

class Device {
public:
    Device() = delete;

    static std::string systemName();
    static std::string systemVersion();
    static std::string model();
    // The user-interface idiom (Phone unless a test says otherwise).
    static UserInterfaceIdiom userInterfaceIdiom();
    // The hardware model identifier ("iPhone8,1" unless a test says otherwise).
    static std::string hardwareModelIdentifier();
    // None on a device that has no identifier for vendor (see setHasIdentifierForVendor).
    static std::optional<std::string> identifierForVendor();
    // The maker part of a bundle identifier, as identifierForVendor() uses it.
    static std::string vendorOfBundleIdentifier(const std::string& bundleIdentifier);

    // Stand-in controls ------------------------------------------------------
    static void setSystem(std::string name, std::string version);
    static void setModel(std::string model);
    static void setUserInterfaceIdiom(UserInterfaceIdiom idiom);
    static void setHardwareModelIdentifier(std::string identifier);
    // Replaces the machine id as the device's identity (empty: back to it).
    static void setDeviceSeed(std::string seed);
    static void setHasIdentifierForVendor(bool has);
    static void reset();
};

}  // namespace plat
