#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MUISmiley/MUISmileyManager.h"
#include "MUISmiley/MUISmileyPreassignInfo.h"
#include "MUISmileySDK/MUISmileyDbManager.h"
#include "MUPFoundation/MUPI18nManager.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "plat/UserDefaults.h"
#include "support/TestHome.h"

namespace smiley_test {

constexpr std::int64_t kEnvironment = 8;

// What a new process of environment `env` would find: nothing read yet.
inline void restart(std::int64_t env = kEnvironment) {
    MUISmileyManager::resetForTesting();
    MUISmileyDbManager::resetForTesting();
    MUISmileyPreassignInfo::sharedInstance().resetForTesting();
    MUPI18nManager::resetSharedManagerForTesting();
    plat::UserDefaults::resetForTesting();
    WFMConfigSharedReaders::resetForTesting();
    WFMConfigSharedReaders::environment([env] { return env; });
}

inline void write(const std::string& path, std::string_view text) {
    const auto slash = path.rfind('/');
    ASSERT_TRUE(plat::FileManager::createDirectory(path.substr(0, slash)));
    ASSERT_TRUE(plat::FileManager::writeFile(path, text));
}

inline std::string smileyXml(const std::string& groupId, const std::string& smileys) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><smileys><group id=")" + groupId +
           R"(" name="n" type="0" version="2x" normal_img="tab.png" selected_img="tab_sel.png" smiley_ext="png" )"
           R"(thumb_ext="jpg" visable="YES" order="4" banner="b.png" cover="c.png">)" +
           smileys + "</group></smileys>";
}

inline std::string smiley(const std::string& id, const std::string& file, const std::string& tips) {
    return R"(<smiley id=")" + id + R"(" filename=")" + file + R"(" thumbnail=")" + file + R"(_t" shortcuts="">)" +
           (tips.empty() ? std::string() : "<tip>" + tips + "</tip>") + "</smiley>";
}

// A fresh home holding a small application bundle: the system set "sys"
// (three emoticons, one picture), the emoji list, and the preassigned groups
// "cat", "g2" and "g3" of the shop's skin bundle.
class SmileyFixture : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        bundle_ = homePath() + "/App";
        const auto smileys = bundle_ + "/MUISmileyBundle.bundle";
        write(smileys + "/MUI_sys_smiley.xml",
              smileyXml("sys", smiley("1", "smile", "<cn>微笑</cn><en>Smile</en><tw>微笑TW</tw>") +
                                   smiley("2", "laugh", "<cn>大笑</cn><en>Laugh</en>") + smiley("3", "quiet", "")));
        ASSERT_TRUE(plat::FileManager::copy(std::string(APP_SOURCE_DIR) + "/bundle/MUISmileyBundle.bundle/smile.png",
                                            smileys + "/smile.png"));
        write(smileys + "/MUI_EmojiList.plist",
              R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><string>😀</string>)"
              R"(<string>👍</string><integer>3</integer></array></plist>)");
        const auto emotions = bundle_ + "/vev.ud.iverod.emotionmall_skin.bundle/emotions";
        write(emotions + "/emotions.xml",
              R"(<groups><group groupId="cat"/><other groupId="x"/><group/><group groupId="g2"/>)"
              R"(<group groupId="g3"/><group groupId="missing"/></groups>)");
        write(emotions + "/cat/smiley.xml",
              smileyXml("cat", smiley("1", "cat_smile", "<cn>微笑</cn><en>Cat smile</en>")));
        write(emotions + "/cat/res/cat_smile.png", "png");
        write(emotions + "/g2/smiley.xml", smileyXml("g2", smiley("1", "g", "<cn>二</cn>")));
        write(emotions + "/g3/smiley.xml", smileyXml("g3", smiley("1", "h", "<cn>三</cn>")));
        plat::Bundle::setMainBundlePath(bundle_);
        plat::Bundle::setPreferredLanguages({"zh-Hans-CN"});
        restart();
    }
    void TearDown() override {
        restart();
        plat::Bundle::setPreferredLanguages({});
        plat::Bundle::setMainBundlePath("");
    }

    static std::shared_ptr<MUISmileyManager> manager() { return MUISmileyManager::instance(); }
    static std::string sandbox() {
        return plat::Sandbox::documentsDirectory() + "/com.qj.im.muismiley.sandbox." + std::to_string(kEnvironment);
    }
    // Stores a downloaded package's emoticon with its tips in the database.
    static void storePackageEmotion(const std::string& group, const std::string& id, const std::string& file,
                                    MUISmileyEmotionTip::Dict tips) {
        ASSERT_TRUE(MUISmileyDbManager::instance()->saveSmileyEmotions(
            {MUISmileyEmotionInfo::initWithGroupId(group, id, file, file + "_t", "",
                                                   MUISmileyEmotionTip::initWithDict(std::move(tips)))},
            kEnvironment));
    }
    const std::string& bundlePath() const { return bundle_; }

private:
    std::string bundle_;
};

}  // namespace smiley_test
