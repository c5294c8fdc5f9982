#pragma once

#include <optional>
#include <string>

// Stable identifiers of this device.
//
// The device text is the platform's identifier for vendor; on a device
// without one, the hardware address of the network interface "en0"
// ("%02X:%02X:%02X:%02X:%02X:%02X"), none when that cannot be read.

// MD5 of the device text followed by the main bundle's identifier, as 32
// lower-case hex digits; none when that text is empty.
std::optional<std::string> mup_uniqueDeviceIdentifier();
// MD5 of the device text alone; none when there is no device text.
std::optional<std::string> mup_uniqueGlobalDeviceIdentifier();

// The hardware address of a network interface, as six upper-case hex pairs
// joined by colons. When it cannot be read, a line saying why goes to the
// standard output and the answer is none.
std::optional<std::string> mup_hardwareAddressOfInterface(const std::string& interfaceName);
