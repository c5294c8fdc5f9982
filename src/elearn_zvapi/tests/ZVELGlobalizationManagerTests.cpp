// String managers over bundles written into a fresh main bundle.

#include <gtest/gtest.h>

#include "elearn_zvapi/ZVELGlobalizationManager.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "support/TestHome.h"

namespace {

class CompStrings : public ZVELGlobalizationManager {
public:
    explicit CompStrings(std::string id) : id_(std::move(id)) { setCustomei18nBundleParentPathWithCustomeId(id_); }
    std::optional<std::string> getComponentId() const override { return id_; }
    std::string getDefaulti18nBundlePath() const override {
        return plat::Bundle::mainBundle()->bundlePath() + "/" + id_ + "Bundle.bundle";
    }

private:
    std::string id_;
};

void writeStrings(const std::string& bundle, const std::string& language, const std::string& content) {
    ASSERT_TRUE(plat::FileManager::createDirectory(bundle + "/" + language + ".lproj"));
    ASSERT_TRUE(plat::FileManager::writeFile(bundle + "/" + language + ".lproj/Localizable.strings", content));
}

class ZVELGlobalizationManagerTests : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        main_ = homePath() + "/App.app";
        ASSERT_TRUE(plat::FileManager::createDirectory(main_));
        plat::Bundle::setMainBundlePath(main_);
        plat::Bundle::setPreferredLanguages({"en"});
        ZVELGlobalizationManager::resetForTesting();
        writeStrings(main_ + "/compBundle.bundle", "en", "\"hello\" = \"Hello own\";\n\"only_own\" = \"Own\";\n");
        writeStrings(main_ + "/otherBundle.bundle", "en", "\"hello\" = \"Hello other\";\n");
    }
    void TearDown() override {
        ZVELGlobalizationManager::resetForTesting();
        plat::Bundle::setPreferredLanguages({});
    }
    // A custom package named for `id` overriding the strings of "comp".
    void writePackage(const std::string& id, bool qualifies, const std::string& hello) {
        std::string package = main_ + "/" + id + "_i18n.bundle";
        writeStrings(package + "/comp_i18n.bundle", "en", "\"hello\" = \"" + hello + "\";\n");
        if (qualifies) {
            ASSERT_TRUE(plat::FileManager::createDirectory(package + "/" + id + "_i18n.bundle"));
        }
    }
    std::string main_;
};

}  // namespace

TEST_F(ZVELGlobalizationManagerTests, OwnBundleAndMissingKeys) {
    CompStrings comp("comp");
    EXPECT_EQ(comp.localStringByKey("hello"), "Hello own");
    EXPECT_EQ(comp.localStringByKey("no_such_key"), "no_such_key");
    EXPECT_EQ(comp.localStringByKey("hello", std::string("NoTable")), "hello");
    CompStrings missing("missing");
    EXPECT_EQ(missing.localStringByKey("hello"), "hello");
}

TEST_F(ZVELGlobalizationManagerTests, CustomPackageQualifiesOnceAndSecondIsIgnored) {
    writePackage("nope", false, "Hello nope");
    ZVELGlobalizationManager::setCustomei18nBundleParentPathWithCustomeId("nope");
    EXPECT_FALSE(ZVELGlobalizationManager::customei18nBundleParentPath());

    writePackage("brand", true, "Hello brand");
    writePackage("second", true, "Hello second");
    CompStrings comp("comp");
    ZVELGlobalizationManager::setCustomei18nBundleParentPathWithCustomeId("brand");
    ZVELGlobalizationManager::setCustomei18nBundleParentPathWithCustomeId("second");
    ASSERT_TRUE(ZVELGlobalizationManager::customei18nBundleParentPath());
    EXPECT_EQ(*ZVELGlobalizationManager::customei18nBundleParentPath(), main_ + "/brand_i18n.bundle");
    EXPECT_EQ(comp.localStringByKey("hello"), "Hello brand");
    // Keys the package lacks answer the key (the package is the bundle now).
    EXPECT_EQ(comp.localStringByKey("only_own"), "only_own");
    // A component whose strings the package does not hold reads its own bundle.
    CompStrings other("other");
    EXPECT_EQ(other.localStringByKey("hello"), "Hello other");
    // The same path in other letters keeps the path.
    std::string upper = main_ + "/BRAND_i18n.bundle";
    ZVELGlobalizationManager::setCustomei18nBundleParentPath(upper);
    EXPECT_EQ(*ZVELGlobalizationManager::customei18nBundleParentPath(), main_ + "/brand_i18n.bundle");
}
