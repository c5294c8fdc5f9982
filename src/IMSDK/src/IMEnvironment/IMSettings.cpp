#include "IMSDK/src/IMEnvironment/IMSettings.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/SettingsDocument.h"

namespace {

plat::SettingsDocument& settings() {
    static plat::SettingsDocument document([] {
        auto read = plat::readNestedBundleJsonDictionary(IMSettings::kBundleName, IMSettings::kFileName);
        if (read) return *read;
        MUPLogWarn("messaging settings not read: %@", read.error().localizedDescription());
        return plat::Value(plat::Dictionary{});
    });
    return document;
}

}  // namespace

plat::Value IMSettings::document() { return settings().get(); }

void IMSettings::resetForTesting() { settings().reset(); }
