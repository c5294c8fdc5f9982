#include "UCSDK/UCSettings.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "UCSDK/UCDaoHelper.h"
#include "plat/Exception.h"
#include "plat/SettingsDocument.h"

namespace {

plat::SettingsDocument& settings() {
    static plat::SettingsDocument document([] {
        try {
            plat::Value read = UCDaoHelper::fillToJsonDic(UCSettings::kFileName);
            return read.isDictionary() ? read : plat::Value(plat::Dictionary{});
        } catch (const plat::Exception& e) {
            MUPLogWarn("user centre settings not read: %@", e.reason());
            return plat::Value(plat::Dictionary{});
        }
    });
    return document;
}

}  // namespace

plat::Value UCSettings::document() { return settings().get(); }

void UCSettings::resetForTesting() { settings().reset(); }
