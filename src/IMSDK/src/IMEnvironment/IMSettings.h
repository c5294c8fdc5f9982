#pragma once
// The messaging engine's settings file, "im_settings.json" in its resource
// bundle ("IMSDKBundle.bundle" inside the application's bundle when that
// folder exists, else the application's bundle itself), read once: per
// environment number and service, the REST bases and the messaging server's
// address and port. A missing or broken file reads as an empty document (with
// a warning line). resetForTesting() forgets the document, so the next call
// reads the bundle again (a replaced file, a moved main bundle).
//
// Thread safety: any thread.

#include "plat/Value.h"

class IMSettings {
public:
    IMSettings() = delete;

    static constexpr const char* kBundleName = "IMSDKBundle.bundle";
    static constexpr const char* kFileName = "im_settings";

    /// The parsed settings document (an empty dictionary when there is none).
    static plat::Value document();
    static void resetForTesting();
};
