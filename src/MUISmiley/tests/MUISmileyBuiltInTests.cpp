#include <gtest/gtest.h>

#include <unistd.h>

#include "MUISmiley/MUISmileyEmotionInfo+MUIPath.h"
#include "MUISmiley/MUISmileyGroupInfo+MUIPath.h"
#include "MUISmiley/MUISmileyNodeInfo.h"
#include "MUISmiley/MUISmileyResourceBundle.h"
#include "MUISmiley/MUISmileyUnit.h"
#include "MUISmileySDK/MUISmileyEnvironment.h"
#include "SmileyFixture.h"
#include "WFMKit/tests/LogCapture.h"
#include "plat/Image.h"

namespace {

using namespace smiley_test;

std::shared_ptr<MUISmileyUnit> unitOf(const std::string& path, std::string_view xml) {
    write(path, xml);
    return MUISmileyUnit::createObjWithContentsOfFile(path);
}

using SmileyUnitTest = SmileyFixture;

TEST_F(SmileyUnitTest, FirstGroupOfTheFileWithItsEmoticons) {
    const auto path = homePath() + "/two.xml";
    const auto unit = unitOf(path,
                             "<root><note/><group id=\"a\" smiley_ext=\"gif\" thumb_ext=\"png\" version=\"12x\" "
                             "visable=\"true\" order=\"-3\"><smiley id=\"1\" filename=\"f\" thumbnail=\"t\" "
                             "shortcuts=\"/s\"><tip><en>one</en><cn></cn><ID>satu</ID></tip><tip><en>x</en></tip>"
                             "</smiley><other id=\"9\"/><smiley id=\"2\" filename=\"g\" thumbnail=\"u\"/></group>"
                             "<group id=\"b\"><smiley id=\"3\"/></group></root>");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->xmlFile(), path);
    ASSERT_TRUE(unit->groupInfo());
    const auto& group = *unit->groupInfo();
    EXPECT_EQ(group.groupId(), "a");
    EXPECT_EQ(group.version(), 12);
    EXPECT_TRUE(group.visable());
    EXPECT_EQ(group.order(), -3);
    EXPECT_TRUE(group.isBundleEmotion());
    EXPECT_TRUE(group.infoDict().empty());
    ASSERT_EQ(unit->smileys().size(), 2u);
    const auto& first = *unit->smileys()[0];
    EXPECT_EQ(first.code(), "[a:1]");
    EXPECT_EQ(first.fileName(), "f.gif");
    EXPECT_EQ(first.thumbnail(), "t.png");
    EXPECT_EQ(first.shortcuts(), "/s");
    EXPECT_TRUE(first.isBundleEmotion());
    EXPECT_EQ(first.tip()->dict(), (MUISmileyEmotionTip::Dict{{"ID", "satu"}, {"en", "one"}}));
    EXPECT_EQ(unit->smileys()[1]->tip(), nullptr);

    EXPECT_EQ(unit->getSmileyEmotionInfoByTip("satu").get(), &first);
    EXPECT_EQ(unit->getSmileyImageFileNameByTip("one"), std::optional<std::string>("f.gif"));
    EXPECT_EQ(unit->getSmileyImageFileNameByid("2"), std::optional<std::string>("g.gif"));
    EXPECT_EQ(unit->getSmileyEmotionInfoByTip("x"), nullptr);  // the second tip element is ignored
    EXPECT_EQ(unit->getEmotionForStrId("3"), nullptr);         // of the second group
    EXPECT_EQ(unit->getSmileyEmotionInfoByTip(""), nullptr);
}

TEST_F(SmileyUnitTest, TipsInTheCurrentTipLanguageWithoutFallback) {
    const auto unit = unitOf(homePath() + "/t.xml", smileyXml("s", smiley("1", "f", "<cn>微笑</cn><en>Smile</en>") +
                                                                       smiley("2", "g", "<en>Only</en>")));
    struct Case {
        std::vector<std::string> device;
        std::optional<std::string> first, second;
    };
    for (const auto& c : std::initializer_list<Case>{{{"zh-Hans-CN"}, "微笑", std::nullopt},
                                                     {{"zh-Hant-TW"}, std::nullopt, std::nullopt},
                                                     {{"fr-FR"}, "Smile", "Only"},
                                                     {{"th"}, "Smile", "Only"}}) {
        plat::Bundle::setPreferredLanguages(c.device);
        EXPECT_EQ(unit->getTip(std::string_view("1")), c.first) << c.device[0];
        EXPECT_EQ(unit->getTip(std::size_t{1}), c.second) << c.device[0];
    }
    EXPECT_EQ(unit->getTip(std::size_t{2}), std::nullopt);
}

TEST_F(SmileyUnitTest, MissingOrBrokenFiles) {
    LogCapture log;
    const auto missing = homePath() + "/none.xml";
    EXPECT_EQ(MUISmileyUnit::createObjWithContentsOfFile(missing), nullptr);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Get xmlFile:[" + missing + "] fail!"});
    EXPECT_EQ(MUISmileyUnit::createObjWithContentsOfFile(""), nullptr);
    for (const char* text : {"<root><group id=\"a\">", "<root><smiley id=\"1\"/></root>", "not xml"}) {
        const auto unit = unitOf(homePath() + "/broken.xml", text);
        ASSERT_TRUE(unit) << text;
        EXPECT_EQ(unit->groupInfo(), nullptr);
        EXPECT_TRUE(unit->smileys().empty());
    }
    // An entity is never expanded.
    const auto unit =
        unitOf(homePath() + "/entity.xml",
               "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r><group id=\"a\" name=\"&e;\"/></r>");
    ASSERT_TRUE(unit);
    if (unit->groupInfo()) {
        EXPECT_EQ(unit->groupInfo()->groupName().find("root"), std::string::npos);
    }
}

using SmileyPathTest = SmileyFixture;

TEST_F(SmileyPathTest, PreassignedListAndGroupFolders) {
    auto& preassign = MUISmileyPreassignInfo::sharedInstance();
    EXPECT_EQ(preassign.groups(), (std::vector<std::string>{"cat", "g2", "g3", "missing"}));
    EXPECT_EQ(preassign.groupPath("cat"),
              std::optional<std::string>("vev.ud.iverod.emotionmall_skin.bundle/emotions/cat"));
    EXPECT_EQ(preassign.groupPath("dog"), std::nullopt);
}

TEST_F(SmileyPathTest, BuiltInPicturesLieInTheirBundles) {
    const auto manager = MUISmileyManager::instance();
    const auto sys = manager->sysSmileyUnit();
    ASSERT_TRUE(sys);
    EXPECT_EQ(fileLocalPath(*sys->smileys()[0]),
              std::optional<std::string>(bundlePath() + "/MUISmileyBundle.bundle/smile.png"));
    EXPECT_EQ(fileLocalPath(*sys->smileys()[1]), std::nullopt);  // no picture in the bundle
    EXPECT_EQ(normalImgPath(*sys->groupInfo()), std::optional<std::string>("MUISmileyBundle.bundle/tab.png"));

    const auto cat = manager->extSmileyUnit();
    ASSERT_TRUE(cat);
    EXPECT_EQ(fileLocalPath(*cat->smileys()[0]),
              std::optional<std::string>(bundlePath() +
                                         "/vev.ud.iverod.emotionmall_skin.bundle/emotions/cat/res/cat_smile.png"));
    EXPECT_EQ(thumbnailLocalPath(*cat->smileys()[0]), std::nullopt);
    EXPECT_EQ(selectedImgPath(*cat->groupInfo()),
              std::optional<std::string>("vev.ud.iverod.emotionmall_skin.bundle/emotions/cat/tab_sel.png"));
}

TEST_F(SmileyPathTest, DownloadedPicturesOnceTheGroupFolderExists) {
    const auto emotion = MUISmileyEmotionInfo::initWithGroupId("pkg", "1", "p.gif", "p_t.png", "", nullptr);
    auto group =
        MUISmileyGroupInfo::initWithGroupId("pkg", "", "", "", "", 0, "n.png", "", "", "", true, 0, "b.png", "");
    EXPECT_EQ(fileLocalPath(*emotion), std::nullopt);
    EXPECT_EQ(normalImgPath(*group), std::nullopt);
    ASSERT_TRUE(plat::FileManager::createDirectory(sandbox() + "/pkg"));
    EXPECT_EQ(fileLocalPath(*emotion), std::optional<std::string>(sandbox() + "/pkg/res/p.gif"));
    EXPECT_EQ(thumbnailLocalPath(*emotion), std::optional<std::string>(sandbox() + "/pkg/thumbnail_res/p_t.png"));
    EXPECT_EQ(normalImgPath(*group), std::optional<std::string>(sandbox() + "/pkg/n.png"));
    EXPECT_EQ(coverLocalPath(*group), std::nullopt);  // no name
}

TEST_F(SmileyPathTest, NamesFromMessagesNeverLeaveTheSandbox) {
    ASSERT_TRUE(plat::FileManager::createDirectory(sandbox() + "/pkg/res"));
    ASSERT_TRUE(plat::FileManager::createDirectory(homePath() + "/outside"));
    ASSERT_EQ(::symlink((homePath() + "/outside").c_str(), (sandbox() + "/link").c_str()), 0);
    struct Case {
        const char* group;
        const char* file;
    };
    for (const auto& c : std::initializer_list<Case>{{"../../x", "a.png"},
                                                     {"..", "a.png"},
                                                     {".", "a.png"},
                                                     {"", "a.png"},
                                                     {"a\\b", "a.png"},
                                                     {"link", "a.png"},
                                                     {"pkg", "../../../etc/passwd"},
                                                     {"pkg", ".."},
                                                     {"pkg", "a/b.png"}}) {
        const auto emotion = MUISmileyEmotionInfo::initWithGroupId(c.group, "1", c.file, c.file, "", nullptr);
        EXPECT_EQ(fileLocalPath(*emotion), std::nullopt) << c.group << " " << c.file;
        EXPECT_EQ(thumbnailLocalPath(*emotion), std::nullopt) << c.group << " " << c.file;
    }
    EXPECT_EQ(fileLocalPath(*MUISmileyEmotionInfo::initWithCode("[../../x:1]")), std::nullopt);
}

TEST_F(SmileyPathTest, AddressesCarryTheCodeAsOneQueryValue) {
    const auto host = MUISmileyEnvironment::smileyHostWithType(kEnvironment);
    const auto emotion = MUISmileyEmotionInfo::initWithCode("[sys:1]");
    EXPECT_EQ(fileUrl(*emotion), host + "/emot?code=%5Bsys%3A1%5D&platform=IOS&thumb=0");
    EXPECT_EQ(thumbnailUrl(*emotion), host + "/emot?code=%5Bsys%3A1%5D&platform=IOS&thumb=1");
    const auto tricky = MUISmileyEmotionInfo::initWithCode("[a&thumb=1#x:b c]");
    EXPECT_EQ(fileUrl(*tricky), host + "/emot?code=%5Ba%26thumb%3D1%23x%3Ab%20c%5D&platform=IOS&thumb=0");
    const auto group =
        MUISmileyGroupInfo::initWithGroupId("p/../q", "", "", "", "", 0, "", "", "", "", true, 0, "", "");
    EXPECT_EQ(bannerUrlString(*group), host + "/packages/p%2F..%2Fq/files/banner?platform=IOS");
    EXPECT_EQ(coverUrlString(*group), host + "/packages/p%2F..%2Fq/files/cover?platform=IOS");
}

TEST(SmileyResourceBundle, EmoticonBundleInsideTheApplication) {
    plat::Bundle::setMainBundlePath(std::string(APP_SOURCE_DIR) + "/bundle");
    const auto bundle = MUISmileyResourceBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundlePath(), std::string(APP_SOURCE_DIR) + "/bundle/MUISmileyBundle.bundle");
    EXPECT_EQ(bundle->localizedStringForLocalization("smiley_send", "", "", "zh-Hans"), "发送");
    EXPECT_EQ(MUISmileyResourceBundle(), bundle);
    plat::Bundle::setMainBundlePath("");
}

// ---- Page layout ----------------------------------------------------------------------------

std::vector<MUISmileyNodeInfo::Item> emoticons(int count) {
    std::vector<MUISmileyNodeInfo::Item> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(MUISmileyEmotionInfo::initWithGroupId("g", std::to_string(i), "", "", "", nullptr));
    }
    return out;
}

// "E" for an emoticon, "D" for a delete key.
std::string shape(const std::vector<MUISmileyNodeInfo::Item>& items) {
    std::string out;
    for (const auto& item : items) out += std::dynamic_pointer_cast<MUISmileyEmotionDeleteInfo>(item) ? 'D' : 'E';
    return out;
}

TEST(SmileyNodeInfo, DeleteKeysCloseFullPagesAndFillTheLastRow) {
    struct Case {
        int count;
        std::string layout;
        std::int64_t pages;
    };
    for (const auto& c : std::initializer_list<Case>{
             {20, std::string(20, 'E') + "D", 1},
             {21, std::string(20, 'E') + "DE" + std::string(6, 'D'), 2},
             {14, std::string(14, 'E'), 1},
             {41, std::string(20, 'E') + "D" + std::string(20, 'E') + "DE" + std::string(6, 'D'), 3}}) {
        const auto node = MUISmileyNodeInfo::initWithGroupInfo(nullptr, 3, 7, emoticons(c.count), true);
        EXPECT_EQ(shape(node->smileys()), c.layout) << c.count;
        EXPECT_EQ(node->pages(), c.pages) << c.count;
        EXPECT_EQ(node->lastPages(), c.pages);
    }
    // 21 emoticons: the second page's first row holds the 21st and, in its last column, the delete key.
    const auto node = MUISmileyNodeInfo::initWithGroupInfo(nullptr, 3, 7, emoticons(21), true);
    EXPECT_EQ(node->emotionWithIndexPath(21), node->smileys()[21]);       // page 1, row 0, column 0
    EXPECT_EQ(node->emotionWithIndexPath(21 + 3), nullptr);               // row 0, column 1: a filler key
    EXPECT_EQ(node->emotionWithIndexPath(21 + 18), node->smileys()[27]);  // row 0, last column
    EXPECT_EQ(node->emotionWithIndexPath(18 + 2), node->smileys()[20]);   // page 0 bottom-right delete key
    EXPECT_EQ(node->emotionWithIndexPath(1), node->smileys()[7]);         // column by column
}

TEST(SmileyNodeInfo, WithoutDeleteKeysTheListIsTheEmoticons) {
    const auto given = emoticons(5);
    const auto node = MUISmileyNodeInfo::initWithGroupInfo(nullptr, 2, 4, given, false);
    EXPECT_EQ(node->smileys(), given);
    EXPECT_EQ(node->pages(), 1);
    EXPECT_EQ(node->emotionWithIndexPath(0), given[0]);
    EXPECT_EQ(node->emotionWithIndexPath(2), given[1]);  // row 0, column 1
    EXPECT_EQ(node->emotionWithIndexPath(1), given[4]);  // row 1, column 0
    EXPECT_EQ(node->emotionWithIndexPath(3), nullptr);   // row 1, column 1: beyond the list
    EXPECT_EQ(node->emotionWithIndexPath(8), nullptr);

    node->setEmotions(std::vector<MUISmileyNodeInfo::Item>{}, true);  // empty: keeps the laid-out items
    EXPECT_EQ(node->smileys(), given);
    node->setEmotions(std::nullopt, true);
    EXPECT_EQ(node->orginSmileys(), std::nullopt);
    EXPECT_EQ(node->smileys(), given);
    node->setEmotions(emoticons(3), true);
    EXPECT_EQ(shape(node->smileys()), "EEED");
    node->setCols(0);
    EXPECT_EQ(shape(node->smileys()), "EEED");
    node->setCols(2);
    EXPECT_EQ(shape(node->smileys()), "EEED");
    node->setRows(1);
    EXPECT_EQ(shape(node->smileys()), "EDEDED");
}

TEST(SmileyNodeInfo, PagesOfAnEmptyList) {
    const auto node = MUISmileyNodeInfo::initWithGroupInfo(nullptr, 3, 7, std::nullopt, true);
    EXPECT_TRUE(node->smileys().empty());
    EXPECT_EQ(node->pages(), 0);
}

}  // namespace

namespace {

// The emoticon data shipped in the application bundle: every emoticon of the
// system set and of the preassigned group resolves to a picture and a tip.
TEST(SmileyShippedBundle, EveryBuiltInEmoticonHasItsPicturesAndTips) {
    plat::test::TestHome home;
    plat::Bundle::setMainBundlePath(std::string(APP_SOURCE_DIR) + "/bundle");
    plat::Bundle::setPreferredLanguages({"zh-Hans-CN"});
    smiley_test::restart();
    const auto m = MUISmileyManager::instance();
    ASSERT_TRUE(m->sysSmileyUnit());
    EXPECT_EQ(m->sysSmileyUnit()->smileys().size(), 12u);
    ASSERT_TRUE(m->extSmileyUnit());
    EXPECT_EQ(m->extSmileyUnit()->groupInfo()->groupId(), "cat");
    EXPECT_GE(m->emojSmileyCount(), 40u);
    for (const auto& unit : {m->sysSmileyUnit(), m->extSmileyUnit()}) {
        for (const auto& e : unit->smileys()) {
            EXPECT_TRUE(fileLocalPath(*e)) << e->code();
            EXPECT_TRUE(thumbnailLocalPath(*e)) << e->code();
            for (const char* key : {"cn", "tw", "en", "ID"}) EXPECT_TRUE(e->tip()->dict().count(key)) << e->code();
            const auto tip = m->smileyTipForStrId(e->code().substr(1, e->code().size() - 2));
            ASSERT_TRUE(tip) << e->code();
            EXPECT_TRUE(plat::Image::imageWithContentsOfFile(*fileLocalPath(*e))) << e->code();
        }
        EXPECT_TRUE(plat::FileManager::exists(*normalImgPath(*unit->groupInfo())));
        EXPECT_TRUE(plat::FileManager::exists(*selectedImgPath(*unit->groupInfo())));
    }
    EXPECT_EQ(MUISmileyManager::decodeRichText("好[微笑][猫咪爱]"), std::optional<std::string>("好[sys:1][cat:3]"));
    smiley_test::restart();
    plat::Bundle::setPreferredLanguages({});
    plat::Bundle::setMainBundlePath("");
}

}  // namespace
