// Library strings: the frame bundle first, else the library bundle's table by
// the first preferred language.

#include <gtest/gtest.h>

#include "elearn_zvapi/ZVELFrameManager.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/UserDefaults.h"
#include "support/TestHome.h"
#include "zideredir_kxp_base/ZvTDWApiModel.h"

namespace {

void write(const std::string& path, const std::string& text) {
    auto slash = path.find_last_of('/');
    ASSERT_TRUE(plat::FileManager::createDirectory(path.substr(0, slash)));
    ASSERT_TRUE(plat::FileManager::writeFile(path, text));
}

}  // namespace

TEST(ELKXPCommonTests, TablesByLanguageAndFrameBundle) {
    plat::test::TestHome home;
    std::string main = home.path() + "/App.app";
    write(main + "/zideredir_kxp_baseBundle.bundle/en.lproj/zideredir_kxp_base_en.strings", "\"k\" = \"english\";\n");
    write(main + "/zideredir_kxp_baseBundle.bundle/en.lproj/Localizable.strings", "\"k\" = \"default\";\n");
    write(main + "/frame.bundle/en.lproj/Localizable.strings", "\"k\" = \"frame\";\n");
    plat::Bundle::setMainBundlePath(main);
    plat::Bundle::setPreferredLanguages({"en"});
    ZVELFrameManager::resetForTesting();

    (void)plat::UserDefaults::standard()->setObject(plat::Value::array({"en-US"}), "AppleLanguages");
    EXPECT_EQ(ELKXPCommon::localStringByKey("k"), "english");
    (void)plat::UserDefaults::standard()->setObject(plat::Value::array({"zh-Hans"}), "AppleLanguages");
    EXPECT_EQ(ELKXPCommon::localStringByKey("k"), "default");
    EXPECT_EQ(ELKXPCommon::localStringByKey("missing"), "missing");

    ZVELFrameManager::setFrameBundleName(std::nullopt, std::string("nothing.bundle"));
    EXPECT_FALSE(ZVELFrameManager::getFrameBundleFullPath());
    ZVELFrameManager::setFrameBundleName(std::nullopt, std::string("frame.bundle"));
    EXPECT_EQ(ELKXPCommon::localStringByKey("k"), "frame");
    ZVELFrameManager::resetForTesting();
    plat::Bundle::setPreferredLanguages({});
    plat::Bundle::setMainBundlePath("");
}
