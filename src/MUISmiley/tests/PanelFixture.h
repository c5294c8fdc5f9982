#pragma once
// The emoticon panel on a screen of its own: a bundle with a three-page
// system set and two pages of emoji, a stand-in for the emoticon shop, the
// emoticon service's pictures served over loopback, and a virtual clock.

#include <filesystem>
#include <string>
#include <vector>

#include "MUISmiley/MUIInputSmileyMainPanel.h"
#include "MUISmiley/MUIPopTipView.h"
#include "SmileyFixture.h"
#include "WFMKit/WFMComponentBase.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMWeftmill.h"
#include "plat/Application.h"
#include "plat/Renderer.h"
#include "plat/Screen.h"
#include "plat/TestDriver.h"
#include "plat/URLProtocol.h"
#include "plat/WebImageManager.h"
#include "plat/Window.h"
#include "support/RunLoopPump.h"
#include "support/RunProgram.h"
#include "support/TestServer.h"

namespace smiley_test {

// What the panel told its host, in order.
class RecordingDelegate : public MUIInputSmileyDelegate {
public:
    std::vector<std::string> calls;
    std::function<void()> onCall;
    void systemSmileyDidSelectedStrId(const std::string& id) override { note("sys " + id); }
    void emojiSmileyDidSelectedWithMsg(const std::string& text) override { note("emoji " + text); }
    void smileyDidReturn() override { note("delete"); }
    void extSmileyDidSelectedAtIndex(const std::string& id) override { note("ext " + id); }
    void smileyViewOnSendMsg() override { note("send"); }

private:
    void note(std::string call) {
        if (onCall) onCall();
        calls.push_back(std::move(call));
    }
};

// Plays the emoticon shop: records the pages it is asked to open.
class ShopStandIn : public WFMComponentBase {
public:
    std::vector<std::string> pages;
    std::vector<plat::Dictionary> contexts;
    void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri) override {
        pages.push_back(uri && uri->url() ? *uri->url() : std::string());
        contexts.push_back(context);
    }
    void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri,
                WFMPageResultCallback) override {
        goPage(context, uri);
    }
};

// Sends the emoticon service's addresses to the loopback server.
class ServiceRedirect : public plat::URLProtocol {
public:
    static inline std::string target;
    using URLProtocol::URLProtocol;
    static plat::URLProtocolClass protocolClass() {
        return {"SmileyServiceRedirect",
                [](const plat::URLRequest& r) { return r.url().rfind("https://emoticon.im.kxp.example/", 0) == 0; },
                nullptr,
                [](plat::URLRequest r, std::shared_ptr<plat::URLProtocolClient> c) {
                    return std::make_shared<ServiceRedirect>(std::move(r), std::move(c));
                }};
    }
    void startLoading() override {
        const std::string prefix = "https://emoticon.im.kxp.example";
        plat::URLRequest next(target + request().url().substr(prefix.size()));
        if (auto c = client()) c->protocolWasRedirectedToRequest(*this, next, nullptr);
    }
    void stopLoading() override {}
};

class PanelFixture : public SmileyFixture {
protected:
    static constexpr int kSysCount = 45;  // 20 a page with the delete key: three pages
    static constexpr int kEmojiCount = 25;

    void SetUp() override {
        SmileyFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(APP_SOURCE_DIR) / "bundle/MUISmileyBundle.bundle";
        const fs::path smileys = fs::path(bundlePath()) / "MUISmileyBundle.bundle";
        fs::copy(shipped, smileys, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        static const char* faces[] = {"smile", "laugh", "cry", "angry", "cool", "love"};
        std::string list;
        for (int i = 1; i <= kSysCount; ++i) {
            const std::string face = faces[(i - 1) % 6];
            list += R"(<smiley id=")" + std::to_string(i) + R"(" filename=")" + face + R"(" thumbnail=")" + face +
                    R"(_thumb" shortcuts=""><tip><cn>表情)" + std::to_string(i) + "</cn><en>Face " + std::to_string(i) +
                    "</en></tip></smiley>";
        }
        write((smileys / "MUI_sys_smiley.xml").string(),
              R"(<?xml version="1.0" encoding="UTF-8"?><smileys><group id="sys" name="s" type="0" version="1" )"
              R"(normal_img="sys_tab.png" selected_img="sys_tab_selected.png" smiley_ext="png" thumb_ext="png" )"
              R"(visable="YES" order="0" banner="" cover="">)" +
                  list + "</group></smileys>");
        std::string emoji;
        static const char* faces2[] = {"😀", "😃", "😄", "😁", "😆"};
        for (int i = 0; i < kEmojiCount; ++i) emoji += std::string("<string>") + faces2[i % 5] + "</string>";
        write((smileys / "MUI_EmojiList.plist").string(),
              R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array>)" + emoji + "</array></plist>");
        restart();

        clock_ = std::make_unique<plat::test::VirtualClockScope>();
        plat::Application::resetShared();
        plat::Screen::resetMainScreen();
        plat::WebImageManager::sharedManager()->resetForTesting();
        // The chrome pictures of the previous test's bundle.
        Smiley_AppearanceManager::instance()->imageCache().removeAllObjects();
        server_ = std::make_unique<plat::test::TestServer>();
        server_->onPattern("GET", "/v0.3/emot.*",
                           plat::test::Reply::bytes(readFile(shipped / "laugh.png"), "image/png"));
        ServiceRedirect::target = server_->baseURL();
        plat::URLProtocolRegistry::registerClass(ServiceRedirect::protocolClass());

        screen_ = std::make_shared<plat::ViewController>();
        screen_->view()->setBackgroundColor(plat::Color::white());
        window_ = std::make_shared<plat::Window>();
        window_->setRootViewController(screen_);
        window_->makeKeyAndVisible();
        plat::test::runPending();
    }

    void TearDown() override {
        panel_.reset();
        plat::test::advance(30);
        plat::test::runPending();
        plat::URLProtocolRegistry::unregisterClass("SmileyServiceRedirect");
        plat::WebImageManager::cancelAll();
        plat::WebImageManager::sharedManager()->resetForTesting();
        window_.reset();
        screen_.reset();
        server_.reset();
        WFMWeftmill::resetInstanceForTesting();
        clock_.reset();
        SmileyFixture::TearDown();
    }

    static std::string readFile(const std::filesystem::path& path) {
        const auto data = plat::FileManager::readFile(path.string());
        return data.ok() ? std::string(data.value().begin(), data.value().end()) : std::string();
    }

    // Registers the shop's stand-in with the component framework.
    void registerShop() {
        WFMWeftmill::resetInstanceForTesting();
        WFMWeftmill::instance()->initialize();
        const auto cmp = std::dynamic_pointer_cast<WFMComponentManager>(WFMWeftmill::instance()->getProtocol("cmp"));
        ASSERT_NE(cmp, nullptr);
        shop_ = std::make_shared<ShopStandIn>();
        shop_->setId(MUIInputSmileyMainPanel::kShopComponentId);
        ASSERT_TRUE(cmp->registerComponent(shop_, MUIInputSmileyMainPanel::kShopComponentId));
    }

    // What the shop writes when a user installs a package: the group, its emoticons, the user's link.
    void installPackage(const std::string& groupId, int emoticons) {
        const auto db = MUISmileyDbManager::instance();
        auto group = MUISmileyGroupInfo::initWithGroupId(groupId, "pkg " + groupId, "1", "", "", 1, "tab.png",
                                                         "tab_sel.png", "gif", "png", true, 1, "", "");
        ASSERT_TRUE(db->saveGroups({group}, kEnvironment));
        std::vector<std::shared_ptr<MUISmileyEmotionInfo>> list;
        for (int i = 1; i <= emoticons; ++i) {
            const std::string id = std::to_string(i);
            list.push_back(MUISmileyEmotionInfo::initWithGroupId(
                groupId, id, "f" + id, "t" + id, "",
                MUISmileyEmotionTip::initWithDict({{"cn", "包" + id}, {"en", "Pack " + id}})));
        }
        ASSERT_TRUE(db->saveSmileyEmotions(list, kEnvironment));
        ASSERT_TRUE(db->installGroupWithGroupId(groupId, 0, kEnvironment));
    }

    std::shared_ptr<MUIInputSmileyMainPanel> makePanel(std::uint64_t type, bool withScreen = false) {
        const double h = screen_->view()->bounds().size.height;
        panel_ = MUIInputSmileyMainPanel::initWithFrame({0, h - 216, 320, 216}, type, withScreen ? screen_ : nullptr);
        delegate_ = std::make_shared<RecordingDelegate>();
        panel_->setDelegate(delegate_);
        screen_->view()->addSubview(panel_);
        settle();
        return panel_;
    }

    void settle() {
        plat::test::runPending();
        plat::test::advance(1);
        plat::test::runPending();
        window_->layoutIfNeeded();
    }

    // The grid cell of an item (laid out and visible).
    template <class Cell = MUISmileyBaseCollectionViewCell>
    std::shared_ptr<Cell> cell(long section, long item) {
        window_->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(
            panel_->collectionView()->cellForItemAtIndexPath(plat::IndexPath::forItem(item, section)));
    }
    // The centre of a grid item in window coordinates.
    plat::Point itemCenter(long section, long item) {
        const auto attributes =
            panel_->collectionView()->layoutAttributesForItemAtIndexPath(plat::IndexPath::forItem(item, section));
        EXPECT_TRUE(attributes);
        return panel_->collectionView()->convertPointToView(attributes ? attributes->frame.center() : plat::Point{},
                                                            window_.get());
    }
    bool tapItem(long section, long item) { return driver().tapAt(itemCenter(section, item)); }
    bool tapTab(long index) {
        const auto attributes =
            panel_->tabCollectionView()->layoutAttributesForItemAtIndexPath(plat::IndexPath::forItem(index, 0));
        if (!attributes) return false;
        return driver().tapAt(
            panel_->tabCollectionView()->convertPointToView(attributes->frame.center(), window_.get()));
    }
    // The first global page of a section.
    long firstPageOf(long section) {
        long page = 0;
        for (long i = 0; i < section; ++i) page += std::max<long>(panel_->smileyNodes()[i]->pages(), 1);
        return page;
    }
    long currentGlobalPage() {
        return std::lround(panel_->collectionView()->contentOffset().x / panel_->collectionView()->bounds().size.width);
    }
    plat::TestDriver driver() { return plat::TestDriver(window_); }

    std::string render(const std::string& name) {
        const std::string dir = std::string(APP_BINARY_DIR) + "/renders/MUISmiley";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name + ".png";
        window_->layoutIfNeeded();
        lastRender_ = plat::Renderer::renderView(*window_, 1);
        EXPECT_TRUE(lastRender_);
        if (lastRender_) {
            EXPECT_TRUE(plat::Renderer::writePNG(*lastRender_, path).ok());
        }
        return path;
    }
    plat::Color pixel(double x, double y) const {
        return lastRender_->bitmap().colorAt(static_cast<int>(x), static_cast<int>(y));
    }

    std::unique_ptr<plat::test::VirtualClockScope> clock_;
    std::unique_ptr<plat::test::TestServer> server_;
    std::shared_ptr<plat::ViewController> screen_;
    std::shared_ptr<plat::Window> window_;
    std::shared_ptr<MUIInputSmileyMainPanel> panel_;
    std::shared_ptr<RecordingDelegate> delegate_;
    std::shared_ptr<ShopStandIn> shop_;
    std::shared_ptr<plat::Image> lastRender_;
};

}  // namespace smiley_test
