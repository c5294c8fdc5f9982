#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMWeftmill+Private.h"
#include "WFMTestEnvironment.h"
#include "support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

const std::string kShipped = std::string(APP_SOURCE_DIR) + "/bundle";

class WFMShippedBundle : public WFMTestEnvironment, public ::testing::WithParamInterface<const char*> {
protected:
    WFMShippedBundle() : WFMTestEnvironment(kShipped) {}
};

// The application's own configuration reads without a single error record,
// in every language it ships.
TEST_P(WFMShippedBundle, ParsesWithoutAnErrorRecord) {
    plat::Bundle::setPreferredLanguages({GetParam()});
    restart();
    LogCapture log;
    auto config = WFMConfigManager::sharedManager();
    ASSERT_NE(config->getAppConfigBean(), nullptr);
    EXPECT_TRUE(config->getAppConfigBean()->getAllProperty());
    (void)config->getComponentEntries();
    (void)config->getAllPageIds();
    (void)WFMWeftmillPrivate::getEnvironmnent();
    const auto languages = config->getAppConfigBean()->getPropertyWithKey("i18n")->toOriginDictionary({});
    EXPECT_TRUE(languages.contains("zh-CN"));
    EXPECT_TRUE(languages.contains("en"));
    config->resetConfigBean();
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    // Every component of the build is announced with its entry class.
    for (const auto& entry : config->getComponentEntries()) {
        EXPECT_TRUE(entry->entryClass()) << entry->nameSpace().value_or("") << "." << entry->name().value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WFMShippedBundle, ::testing::Values("zh-CN", "en"));

// Each shipped JSON file also reads with an independent JSON parser.
TEST(WFMShippedBundleFiles, AreJsonForAnIndependentReader) {
    std::vector<std::string> command{"python3", "-c",
                                     "import json,sys\nfor p in sys.argv[1:]: json.load(open(p, encoding=\"utf-8\"))"};
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kShipped + "/weft_mill")) {
        if (entry.path().extension() == ".json") {
            command.push_back(entry.path().string());
            ++files;
        }
    }
    EXPECT_GE(files, 7);
    EXPECT_EQ(plat::test::runProgram(command).exitStatus, 0);
}

}  // namespace
