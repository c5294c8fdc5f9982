#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "RecentSecondProcess.h"
#include "SmileyFixture.h"
#include "plat/Image.h"
#include "plat/Regex.h"
#include "support/RunProgram.h"

namespace {

using namespace smiley_test;

using SmileyManagerTest = SmileyFixture;

TEST_F(SmileyManagerTest, UnitsOfTheBundle) {
    const auto m = manager();
    ASSERT_TRUE(m->sysSmileyUnit());
    EXPECT_EQ(m->sysSmileyUnit()->groupInfo()->groupId(), "sys");
    ASSERT_TRUE(m->extSmileyUnit());
    EXPECT_EQ(m->extSmileyUnit()->groupInfo()->groupId(), "cat");
    ASSERT_TRUE(m->cosSmileyUnit());
    EXPECT_EQ(m->cosSmileyUnit()->groupInfo()->groupId(), "g2");
    ASSERT_EQ(m->otherSmileyUnits().size(), 1u);  // "missing" has no file
    EXPECT_EQ(m->otherSmileyUnits()[0]->groupInfo()->groupId(), "g3");
    EXPECT_EQ(m->smileyUnitDict().size(), 3u);
    EXPECT_EQ(m->arrEmojiSmiley(), (std::vector<std::string>{"😀", "👍"}));
    EXPECT_EQ(m->emojSmileyCount(), 2u);
    EXPECT_EQ(m->sysSmileyUnit(), m->sysSmileyUnit());
}

TEST_F(SmileyManagerTest, ConversionBetweenCodesAndTips) {
    storePackageEmotion("pkg", "1", "bun.gif", {{"cn", "包子"}, {"en", "Bun"}});
    struct Case {
        const char* tips;
        const char* codes;
    };
    for (const auto& c : std::initializer_list<Case>{{"hi[微笑]", "hi[sys:1]"},
                                                     {"[微笑][微笑]!", "[sys:1][sys:1]!"},
                                                     {"a[不认识]b[大笑]c", "a[不认识]b[sys:2]c"},
                                                     {"x[a<b]y[大笑]", "x[a<b]y[sys:2]"},
                                                     {"[]", "[]"},
                                                     {"[[微笑]", "[[微笑]"},
                                                     {"no candidates", "no candidates"},
                                                     {"[包子] and [微笑]", "[pkg:1] and [sys:1]"},
                                                     {"line\n[大笑]\n", "line\n[sys:2]\n"}}) {
        EXPECT_EQ(MUISmileyManager::decodeRichText(c.tips), std::optional<std::string>(c.codes)) << c.tips;
        EXPECT_EQ(MUISmileyManager::encodeRichText(c.codes), c.tips) << c.codes;
    }
    EXPECT_EQ(MUISmileyManager::decodeRichText(""), std::nullopt);
    EXPECT_EQ(MUISmileyManager::encodeRichText(""), "");
    // Unknown codes and tips stay as they are, whatever is around them.
    EXPECT_EQ(MUISmileyManager::encodeRichText("[sys:9][zz:1][nocolon]"), "[sys:9][zz:1][nocolon]");
    // A candidate differing only in letter case from a later one is not replaced in its place.
    storePackageEmotion("pkg", "2", "b.gif", {{"cn", "ok"}});
    EXPECT_EQ(MUISmileyManager::decodeRichText("[OK][ok]"), std::optional<std::string>("[OK][pkg:2]"));
}

TEST_F(SmileyManagerTest, TipsAndCodes) {
    const auto m = manager();
    EXPECT_EQ(m->smileyIdForTip("微笑"), std::optional<std::string>("sys:1"));  // in "sys" and in "cat"
    EXPECT_EQ(m->smileyIdForTip("Cat smile"), std::optional<std::string>("cat:1"));
    EXPECT_EQ(m->smileyIdForTip("三"), std::optional<std::string>("g3:1"));
    EXPECT_EQ(m->smileyIdForTip("smile"), std::nullopt);  // letter case matters
    storePackageEmotion("77", "5", "x.gif", {{"en", "Dance"}});
    EXPECT_EQ(m->smileyIdForTip("Dance"), std::optional<std::string>("77:5"));

    EXPECT_EQ(m->smileyTipForStrId("sys:1"), std::optional<std::string>("微笑"));
    EXPECT_EQ(m->smileyTipForStrId("2"), std::optional<std::string>("大笑"));  // no colon: the system set
    EXPECT_EQ(m->smileyTipForStrId("sys:3"), std::nullopt);                    // no tip
    EXPECT_EQ(m->smileyTipForStrId("cat:1"), std::optional<std::string>("微笑"));
    EXPECT_EQ(m->smileyTipForStrId("77:5"), std::optional<std::string>("Dance"));  // "en" fallback
    EXPECT_EQ(m->smileyTipForStrId(""), std::nullopt);
    plat::Bundle::setPreferredLanguages({"en-US"});
    EXPECT_EQ(m->smileyTipForStrId("sys:1"), std::optional<std::string>("Smile"));

    EXPECT_EQ(m->findSmileyUnitBystrId("[cat:1]"), m->extSmileyUnit());
    EXPECT_EQ(m->findSmileyUnitBystrId("77:5"), nullptr);
    EXPECT_EQ(m->smileyIndexForStrId("sys:2"), 1);
    EXPECT_EQ(m->smileyIndexForStrId("[sys:2]"), 1);
    EXPECT_EQ(m->smileyIndexForStrId("sys:99"), MUISmileyManager::kNotFound);
    EXPECT_EQ(m->smileyIndexForStrId("77:5"), 0);
    EXPECT_EQ(m->smileyIndexForStrId(""), 0);

    const auto stored = m->loadSmileInfoWithCode("[77:5]");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fileName(), "x.gif");
    const auto bare = m->loadSmileInfoWithCode("88:1");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->code(), "[88:1]");
    EXPECT_EQ(bare->fileName(), "");
    EXPECT_EQ(m->loadSmileInfoWithCode("nocolon"), nullptr);
    EXPECT_EQ(m->loadSmileInfoWithTip("Dance")->code(), "[77:5]");
}

TEST_F(SmileyManagerTest, ImagesOfCodes) {
    const auto m = manager();
    const auto bundleSmile = bundlePath() + "/MUISmileyBundle.bundle/smile.png";
    EXPECT_EQ(m->smileyImageNameForStrId("sys:1"), std::optional<std::string>(bundleSmile));
    EXPECT_EQ(m->smileyImageNameForStrId("[sys:1]"), std::optional<std::string>(bundleSmile));
    EXPECT_EQ(m->smileyImageNameForStrId("sys:2"), std::nullopt);  // picture not in the bundle
    EXPECT_EQ(m->smileyImageNameForStrId("77:1"), std::nullopt);
    EXPECT_EQ(m->smileyStringForStrId("sys:1"), std::optional<std::string>("file://" + bundleSmile));
    const auto image = m->smileyForStrId("sys:1");
    ASSERT_TRUE(image);
    EXPECT_GT(image->size().width, 0);
    EXPECT_EQ(m->smileyForStrId("sys:2"), nullptr);

    EXPECT_EQ(m->smileyImageNameWithBundlePathForStrId("sys:2"),
              std::optional<std::string>("MUISmileyBundle.bundle/laugh.png"));
    EXPECT_EQ(m->smileyImageNameWithBundlePathForStrId("cat:1"),
              std::optional<std::string>("MUISmileyBundle.bundle/cat_smile.png"));
    EXPECT_EQ(m->smileyImageNameWithBundlePathForStrId("sys:9"), std::nullopt);

    // A downloaded package: the address until its folder exists, then the local file.
    storePackageEmotion("77", "5", "x.gif", {{"en", "Dance"}});
    const auto address = m->smileyImageNameWithBundlePathForStrId("77:5");
    ASSERT_TRUE(address);
    EXPECT_NE(address->find("/emot?code=%5B77%3A5%5D&platform=IOS&thumb=0"), std::string::npos) << *address;
    EXPECT_EQ(m->smileyStringForStrId("77:5"), address);
    ASSERT_TRUE(plat::FileManager::createDirectory(sandbox() + "/77"));
    EXPECT_EQ(m->smileyImageNameWithBundlePathForStrId("77:5"),
              std::optional<std::string>(sandbox() + "/77/res/x.gif"));
    EXPECT_EQ(m->smileyStringForStrId("77:5"), std::optional<std::string>("file://" + sandbox() + "/77/res/x.gif"));

    // A code out of a message never names a local file outside the sandbox.
    const auto hostile = m->smileyImageNameWithBundlePathForStrId("../../x:1");
    ASSERT_TRUE(hostile);
    EXPECT_NE(hostile->find("code=%5B..%2F..%2Fx%3A1%5D"), std::string::npos) << *hostile;
    EXPECT_EQ(m->smileyImageNameWithBundlePathForStrId("nocolon"), std::nullopt);
}

TEST_F(SmileyManagerTest, WhichPackagesMayBeOpenedOrCollected) {
    const auto m = manager();
    for (const char* no :
         {"sys:1", "[sys:1]", "cat:2", "[cat:2]", "cos:3", "[cos:3]", "g2:1", "[g3:1]", "missing", "sys", ""}) {
        EXPECT_FALSE(m->canOpenPackagePageFor(no)) << no;
        EXPECT_FALSE(m->canOpenEmotionPageFor(no)) << no;
    }
    for (const char* yes : {"77:5", "[77:5]", "pkg"}) EXPECT_TRUE(m->canOpenPackagePageFor(yes)) << yes;
    EXPECT_FALSE(m->canBeCollectedFor("[sys:1]"));
    EXPECT_TRUE(m->canBeCollectedFor("[77:5]"));
}

TEST_F(SmileyManagerTest, DeviceLanguageOfTips) {
    struct Case {
        const char* device;
        const char* key;
    };
    for (const auto& c : std::initializer_list<Case>{{"zh-Hans-CN", "cn"},
                                                     {"zh-Hant", "cn"},
                                                     {"id-ID", "ID"},
                                                     {"tw", "tw"},
                                                     {"en-GB", "en"},
                                                     {"th-TH", "en"}}) {
        plat::Bundle::setPreferredLanguages({c.device});
        EXPECT_EQ(MUISmileyManager::getCurrentLanguage(), c.key) << c.device;
    }
}

TEST_F(SmileyManagerTest, CandidatesMatchTheRegularExpression) {
    const auto pattern = plat::Regex::make("\\[[^<]*?\\]");
    ASSERT_TRUE(pattern);
    std::mt19937 random(20261218);
    const std::string alphabet = "[]<a \n";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        std::vector<MUISmileyManager::Candidate> expected;
        for (const auto& match : pattern->matches(text)) {
            expected.push_back({match.range().location, match.range().length});
        }
        EXPECT_EQ(MUISmileyManager::candidates(text), expected) << text;
    }
}

// ---- Recent list in the user defaults ---------------------------------------------------------

plat::Dictionary picture(const std::string& code) {
    return plat::Dictionary{{"smileyType", "PIC"}, {"smileyId", code}};
}

std::vector<std::string> recentIds(const std::shared_ptr<MUISmileyManager>& m) {
    std::vector<std::string> out;
    for (const auto& e : m->arrRecentSmiley()) out.push_back(e["smileyId"].asString() + e["emoji"].asString());
    return out;
}

TEST_F(SmileyManagerTest, RecentListMovesRepeatsToTheFrontAndKeepsForty) {
    const auto m = manager();
    m->loadRecentSmileyForLoginUser(12345);
    EXPECT_EQ(m->uid(), 0u);  // nobody signed in
    EXPECT_EQ(plat::UserDefaults::standard()->objectForKey("MUI_RECENT_SMILE"), plat::Value(plat::Dictionary{}));

    m->addRecentSmiley(picture("sys:1"));
    m->addRecentSmiley(plat::Dictionary{{"smileyType", "EMOJI"}, {"emoji", "😀"}});
    m->addRecentSmiley(plat::Dictionary{{"smileyType", "TEXT_PIC"}, {"smileyId", "sys:2"}});
    m->addRecentSmiley(picture("sys:1"));
    m->addRecentSmiley(plat::Dictionary{{"smileyType", "OTHER"}, {"smileyId", "sys:2"}});  // matches nothing
    EXPECT_EQ(recentIds(m), (std::vector<std::string>{"sys:2", "sys:1", "sys:2", "😀"}));

    for (int i = 0; i < 40; ++i) m->addRecentSmiley(picture("p:" + std::to_string(i)));
    const auto ids = recentIds(m);
    ASSERT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.front(), "p:39");
    EXPECT_EQ(ids.back(), "p:0");
    const auto stored = plat::UserDefaults::standard()->dictionaryForKey("MUI_RECENT_SMILE");
    EXPECT_EQ(stored.keys(), std::vector<std::string>{"0_8"});
    EXPECT_EQ(stored["0_8"].asArray().size(), 40u);

    // Pending entries are recorded in their order, so the last ends up first.
    m->appendRecentSmileyTmp(picture("q:1"));
    m->appendRecentSmileyTmp(picture("q:2"));
    m->addRecentSmileyFromTmpRecentSmileyArray();
    EXPECT_TRUE(m->arrRecentSmileyTmp().empty());
    EXPECT_EQ(recentIds(m).at(0), "q:2");
    EXPECT_EQ(recentIds(m).at(1), "q:1");

    // Another process reads the same list back.
    // Under its own name, so that it opens the same defaults suite.
    const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto child = plat::test::runProgram({self, kReadRecentFlag, plat::Sandbox::home(), bundlePath()});
    ASSERT_TRUE(child.succeeded()) << child.output;
    const auto lines = plat::split(child.trimmedOutput(), "\n");
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0], "PIC:q:2");
    EXPECT_EQ(lines[2], "PIC:p:39");
}

TEST_F(SmileyManagerTest, RecentListsAreKeptPerUserAndEnvironment) {
    (void)plat::UserDefaults::standard()->setObject(
        plat::Dictionary{{"0_8", plat::Array{plat::Value(picture("mine:1"))}},
                         {"0_6", plat::Array{plat::Value(picture("other:1"))}}},
        "MUI_RECENT_SMILE");
    const auto m = manager();
    m->loadRecentSmileyForLoginUser();
    EXPECT_EQ(recentIds(m), std::vector<std::string>{"mine:1"});
    m->addRecentSmiley(picture("mine:2"));
    const auto stored = plat::UserDefaults::standard()->dictionaryForKey("MUI_RECENT_SMILE");
    EXPECT_EQ(stored["0_6"].asArray().size(), 1u);
    EXPECT_EQ(stored["0_8"].asArray().size(), 2u);
}

// ---- Threads ------------------------------------------------------------------------------------

TEST_F(SmileyManagerTest, ConversionsOnManyThreadsWhileTheEnvironmentSwitches) {
    storePackageEmotion("pkg", "1", "bun.gif", {{"cn", "包子"}, {"en", "Bun"}});
    MUISmileyManager::resetForTesting();  // the units are built by the racing threads
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread switcher([&] {
        for (int i = 0; i < 30 && !stop; ++i) MUISmileyDbManager::instance()->switchEnvironment(i % 2 ? 8 : 9);
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                const auto coded = MUISmileyManager::decodeRichText("a[微笑]b[包子]c[猫]" + std::to_string(t));
                if (coded != "a[sys:1]b[pkg:1]c[猫]" + std::to_string(t)) ++wrong;
                if (MUISmileyManager::encodeRichText("[sys:2][pkg:1]") != "[大笑][包子]") ++wrong;
                if (!MUISmileyManager::instance()->canOpenPackagePageFor("pkg:1")) ++wrong;
            }
        });
    }
    for (auto& w : workers) w.join();
    stop = true;
    switcher.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
