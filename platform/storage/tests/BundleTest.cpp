#include "plat/Bundle.h"
#include "plat/NestedBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace plat {
namespace {

const std::string kSample = std::string(APP_TEST_DATA_DIR) + "/Sample.bundle";

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = Bundle::bundleWithPath(kSample);
        ASSERT_TRUE(bundle);
    }
    void TearDown() override {
        Bundle::setPreferredLanguages({});
        Bundle::setMainBundlePath("");
    }
    std::shared_ptr<Bundle> bundle;
};

TEST_F(BundleTest, FoundByPathOnce) {
    EXPECT_EQ(Bundle::bundleWithPath(kSample + "/"), bundle);
    EXPECT_EQ(Bundle::bundleWithPath(kSample + "/images/.."), bundle);
    EXPECT_EQ(bundle->bundlePath(), kSample);
    EXPECT_EQ(Bundle::bundleWithPath(kSample + "/missing"), nullptr);
    EXPECT_EQ(Bundle::bundleWithPath(kSample + "/config.json"), nullptr);  // a file is no bundle
    EXPECT_EQ(Bundle::bundleWithPath(""), nullptr);

    Bundle::setMainBundlePath(kSample);
    EXPECT_EQ(Bundle::mainBundle(), bundle);

    ::setenv("APP_BUNDLE_PATH", (kSample + "/images").c_str(), 1);
    Bundle::setMainBundlePath("");
    EXPECT_EQ(Bundle::mainBundle()->bundlePath(), kSample + "/images");
    ::unsetenv("APP_BUNDLE_PATH");
    Bundle::setMainBundlePath("");
    EXPECT_NE(Bundle::mainBundle()->bundlePath(), kSample + "/images");
}

TEST_F(BundleTest, NestedBundleOfTheMainBundle) {
    Bundle::setMainBundlePath(kSample);
    // The library's folder when the main bundle has it.
    auto inner = nestedBundleOfMainBundle("default_i18n.bundle");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->bundlePath(), kSample + "/default_i18n.bundle");
    EXPECT_EQ(nestedBundleOfMainBundle("default_i18n.bundle"), inner);
    // Else the main bundle itself.
    EXPECT_EQ(nestedBundleOfMainBundle("Missing.bundle"), bundle);
    // Looked for again when the main bundle moves.
    Bundle::setMainBundlePath(kSample + "/images");
    EXPECT_EQ(nestedBundleOfMainBundle("default_i18n.bundle"), Bundle::mainBundle());
    EXPECT_EQ(Bundle::mainBundle()->bundlePath(), kSample + "/images");
}

TEST_F(BundleTest, InfoDictionary) {
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.sample");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion"), Value("7"));
    EXPECT_EQ(bundle->infoDictionary().size(), 3u);
    EXPECT_EQ(bundle->developmentLocalization(), "en");
    auto plain = Bundle::bundleWithPath(kSample + "/images");
    EXPECT_TRUE(plain->infoDictionary().empty());
    EXPECT_EQ(plain->developmentLocalization(), "en");
}

TEST_F(BundleTest, ResourcesByNameTypeAndFolder) {
    Bundle::setPreferredLanguages({"zh-CN"});
    struct Case {
        std::string name, type, subdirectory, localization;
        std::string expected;  // relative to the bundle; empty: not found
    };
    const Case cases[] = {
        {"config", "json", "", "", "config.json"},
        {"config", ".json", "", "", "config.json"},
        {"config.json", "", "", "", "config.json"},
        {"logo", "txt", "images", "", "images/logo.txt"},
        {"images/logo", "txt", "", "", "images/logo.txt"},
        {"flag", "json", "", "", "zh-Hans.lproj/flag.json"},
        {"flag", "json", "", "en", "en.lproj/flag.json"},
        {"flag", "json", "", "fr", ""},
        {"default_i18n", "bundle", "", "", "default_i18n.bundle"},
        {"missing", "json", "", "", ""},
        {"", "json", "", "", ""},
        {"../Sample.bundle/config", "json", "", "", ""},
        {"config", "json", "..", "", ""},
        {"passwd", "", "/etc", "", ""},
    };
    for (const auto& c : cases) {
        auto path = bundle->pathForResource(c.name, c.type, c.subdirectory, c.localization);
        if (c.expected.empty()) {
            EXPECT_FALSE(path) << c.name << " -> " << path.value_or("");
        } else {
            EXPECT_EQ(path.value_or("none"), kSample + "/" + c.expected) << c.name;
        }
    }
    Bundle::setPreferredLanguages({"fr"});
    EXPECT_EQ(bundle->pathForResource("flag", "json").value_or(""), kSample + "/en.lproj/flag.json");

    EXPECT_EQ(bundle->pathsForResourcesOfType("txt", "images"),
              (std::vector<std::string>{kSample + "/images/banner.txt", kSample + "/images/logo.txt"}));
    EXPECT_TRUE(bundle->pathsForResourcesOfType("txt", "../..").empty());
}

TEST_F(BundleTest, Localizations) {
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "en", "zh-Hans"}));
    struct Case {
        std::vector<std::string> preferred;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"zh-CN"}, {"zh-Hans"}}, {{"zh-Hans-CN", "en"}, {"zh-Hans", "en"}}, {{"en-US", "zh-CN"}, {"en", "zh-Hans"}},
        {{"fr", "de"}, {"en"}},    // nothing matches: the development localisation
        {{"zh-TW"}, {"en"}},       // traditional Chinese is not simplified Chinese
        {{"ZH_cn"}, {"zh-Hans"}},  // case and "_" do not matter
        {{"base"}, {"en"}},
    };
    for (const auto& c : cases) {
        Bundle::setPreferredLanguages(c.preferred);
        EXPECT_EQ(bundle->preferredLocalizations(), c.expected) << c.preferred.front();
    }
}

TEST(BundleMatching, PreferredLocalizationsFromArray) {
    using V = std::vector<std::string>;
    struct Case {
        V available, preferred, expected;
    };
    const Case cases[] = {
        {{"en", "zh-Hant", "zh-Hans"}, {"zh-HK"}, {"zh-Hant"}},
        {{"en", "zh-CN"}, {"zh-Hans"}, {"zh-CN"}},
        {{"en-GB", "fr"}, {"en"}, {"en-GB"}},     // a regional form of the language
        {{"en", "en-GB"}, {"en-GB"}, {"en-GB"}},  // the exact form first
        {{"en", "en-GB"}, {"en-AU"}, {"en"}},
        {{"en", "id", "th"}, {"th-TH", "id"}, {"th", "id"}},
        {{"Base"}, {"en"}, {}},
        {{}, {"en"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bundle::preferredLocalizationsFromArray(c.available, c.preferred), c.expected) << c.preferred.front();
}

TEST(BundleMatching, PreferredLanguagesFromTheEnvironment) {
    Bundle::setPreferredLanguages({});
    auto restore = [](const char* name, const char* old) { old ? ::setenv(name, old, 1) : ::unsetenv(name); };
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::string> saved;
    std::vector<bool> had;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        had.push_back(v != nullptr);
        saved.emplace_back(v ? v : "");
        ::unsetenv(n);
    }
    EXPECT_EQ(Bundle::preferredLanguages(), std::vector<std::string>{"en"});
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(Bundle::preferredLanguages(), std::vector<std::string>{"zh-CN"});
    ::setenv("LANGUAGE", "th_TH:id:th_TH", 1);
    EXPECT_EQ(Bundle::preferredLanguages(), (std::vector<std::string>{"th-TH", "id"}));
    ::setenv("LANGUAGE", "", 1);
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(Bundle::preferredLanguages(), std::vector<std::string>{"en"});
    Bundle::setPreferredLanguages({"id"});
    EXPECT_EQ(Bundle::preferredLanguages(), std::vector<std::string>{"id"});
    Bundle::setPreferredLanguages({});
    for (size_t i = 0; i < saved.size(); ++i) restore(names[i], had[i] ? saved[i].c_str() : nullptr);
}

TEST_F(BundleTest, StringTablesFallBack) {
    Bundle::setPreferredLanguages({"zh-CN"});
    struct Case {
        std::string key, value, table;
        std::string expected;
    };
    const Case cases[] = {
        {"greeting", "", "", "你好"},  // the preferred localisation (UTF-16 file)
        {"greeting", "", "Localizable", "你好"},
        {"only_en", "", "", "Only in English"},                           // the development localisation
        {"top_only", "", "", "From the table outside any localisation"},  // the non-localised table
        {"absent", "Fallback text", "", "Fallback text"},                 // the given value
        {"absent", "", "", "absent"},                                     // the key itself
        {"not_found", "", "Errors", "Nothing was found."},                // another table, development only
        {"greeting", "", "NoSuchTable", "greeting"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle->localizedString(c.key, c.value, c.table), c.expected) << c.key << " in " << c.table;

    EXPECT_EQ(bundle->localizedStringForLocalization("greeting", "", "", "en"), "Hello");
    EXPECT_EQ(bundle->localizedStringForLocalization("greeting", "", "", "th"), "Hello");

    Bundle::setPreferredLanguages({"en"});
    EXPECT_EQ(bundle->localizedString("farewell"), "Goodbye");
}

TEST_F(BundleTest, LanguageFolderOpenedAsABundle) {
    // The in-app language reads a language folder as a bundle of its own.
    auto folder = bundle->pathForResource("zh-Hans", "lproj");
    ASSERT_TRUE(folder);
    auto zh = Bundle::bundleWithPath(*folder);
    ASSERT_TRUE(zh);
    EXPECT_EQ(zh->localizedString("greeting"), "你好");
    EXPECT_EQ(zh->localizedString("only_en"), "only_en");

    auto nested = Bundle::bundleWithPath(*bundle->pathForResource("default_i18n", "bundle"));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->localizedString("default_key"), "From the default language bundle");
}

}  // namespace
}  // namespace plat
