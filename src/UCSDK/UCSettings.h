#pragma once
// The user centre's settings file, "uc_settings.json" in its resource bundle
// (UCDaoHelper::bundle()), read once: the environment table of the user
// centre's services and the salt of the password hash. A missing or broken
// file reads as an empty document.
//
// Thread safety: any thread.

#include "plat/Value.h"

class UCSettings {
public:
    UCSettings() = delete;

    static constexpr const char* kFileName = "uc_settings";

    /// The parsed settings document (an empty dictionary when there is none).
    static plat::Value document();
    /// Forgets the document read, so the next call reads the bundle again.
    static void resetForTesting();
};
