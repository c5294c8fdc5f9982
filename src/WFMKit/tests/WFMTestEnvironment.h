#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MUPFoundation/MUPI18nManager.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "WFMKit/WFMImage.h"
#include "WFMKit/WFMKitHelper.h"
#include "WFMKit/WFMSkinManager.h"
#include "plat/Bundle.h"
#include "plat/MemoryCache.h"
#include "plat/UserDefaults.h"
#include "support/TestHome.h"

// A fresh home, a main bundle at a fixture folder, English as the system's
// language, and every once-per-process bundle, cache and shared manager of
// the framework forgotten, so each test starts like a new process.
class WFMTestEnvironment : public ::testing::Test {
protected:
    explicit WFMTestEnvironment(std::string bundlePath = std::string(APP_TEST_DATA_DIR) + "/bundle")
        : bundlePath_(std::move(bundlePath)) {
        plat::Bundle::setMainBundlePath(bundlePath_);
        plat::Bundle::setPreferredLanguages({"en"});
        restart();
    }
    ~WFMTestEnvironment() override {
        restart();
        plat::Bundle::setPreferredLanguages({});
        plat::Bundle::setMainBundlePath("");
    }

public:
    // What a new process would see: stored settings are read again from disk.
    static void restart() {
        plat::UserDefaults::resetForTesting();
        wfm_resetBundlesForTesting();
        MUPI18nManager::resetSharedManagerForTesting();
        WFMSkinManager::resetSharedManagerForTesting();
        WFMConfigSharedReaders::resetForTesting();
        WFMKitHelper::clearAllCache();
        WFMImage::memoryCache()->removeAllObjects();
    }

protected:
    const std::string& bundlePath() const { return bundlePath_; }
    const std::string& homePath() const { return home_.path(); }

private:
    plat::test::TestHome home_;
    std::string bundlePath_;
};
