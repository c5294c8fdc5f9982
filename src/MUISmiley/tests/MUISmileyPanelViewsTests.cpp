#include "MUISmiley/MUISmileyPanelSkin.h"
#include "PanelFixture.h"
#include "plat/GraphicsContext.h"

namespace smiley_test {
namespace {

class SmileyPanelViewsTest : public PanelFixture {
protected:
    template <class Cell>
    std::shared_ptr<Cell> makeCell() {
        auto cell =
            std::dynamic_pointer_cast<Cell>(MUISmileyBaseCollectionViewCell::make<Cell>(Cell::reusedIdentifier()));
        cell->setFrame({0, 0, 80, 76});
        cell->layoutIfNeeded();
        return cell;
    }
    static std::shared_ptr<MUISmileyEmotionInfo> packageEmotion(const std::string& group) {
        return MUISmileyDbManager::instance()->querySmileyEmotionInfoWithGroupId(group, "1", kEnvironment);
    }
};

TEST_F(SmileyPanelViewsTest, CellsShowTheirItemsAndHighlightOnlyWithOne) {
    // Each kind has its own identifier.
    EXPECT_EQ(MUISmileyDelCollectionViewCell::reusedIdentifier(), "MUISmileyDelCollectionViewCell");
    EXPECT_EQ(MUIGroupTabCollectionViewCell::reusedIdentifier(), "MUIGroupTabCollectionViewCell");

    const auto del = makeCell<MUISmileyDelCollectionViewCell>();
    del->showInfo(nullptr);
    EXPECT_FALSE(del->delImageView()->image());
    del->setCellStateHighLighted(true);
    EXPECT_TRUE(del->maskView()->isHidden());
    del->showInfo(std::make_shared<MUISmileyEmotionDeleteInfo>());
    EXPECT_TRUE(del->delImageView()->image());
    del->setCellStateHighLighted(true);
    EXPECT_FALSE(del->maskView()->isHidden());
    EXPECT_EQ(del->maskView()->frame().size, (plat::Size{36, 29}));
    EXPECT_EQ(del->delImageView()->frame(), (plat::Rect{26, 27.5, 28, 21}));

    const auto empty = makeCell<MUISmileyBaseCollectionViewCell>();
    for (bool on : {true, false, true}) {
        empty->showInfo(nullptr);
        empty->setCellStateHighLighted(on);
        empty->setHighlighted(on);
        EXPECT_TRUE(empty->maskView()->isHidden());
    }

    // The add-to-collection key swaps its picture instead of showing the mask.
    const auto common = makeCell<MUISmileyCommonCollectionViewCell>();
    common->showInfo(std::make_shared<MUISmileyEmotionCollectInfo>());
    const auto normal = common->smileyImageView()->image();
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal, mui_smileyBundleImage("chat_bottom_icon_administration_normal.png"));
    common->setCellStateHighLighted(true);
    EXPECT_EQ(common->smileyImageView()->image(), mui_smileyBundleImage("chat_bottom_icon_administration_pressed.png"));
    EXPECT_NE(common->smileyImageView()->image(), normal);
    EXPECT_TRUE(common->maskView()->isHidden());
    common->setCellStateHighLighted(false);
    EXPECT_EQ(common->smileyImageView()->image(), normal);
    EXPECT_EQ(common->smileyTitlelabel()->text(), "");
    EXPECT_EQ(common->smileyImageView()->frame(), (plat::Rect{19, 9, 42, 42}));
    EXPECT_EQ(common->smileyTitlelabel()->frame(), (plat::Rect{0, 51, 80, 25}));
    EXPECT_EQ(common->maskView()->frame(), (plat::Rect{15, 5, 50, 50}));

    // A system picture read from its thumbnail file.
    const auto sys = makeCell<MUISmileySysCollectionViewCell>();
    EXPECT_TRUE(sys->maskView()->isHidden());
    sys->showInfo(MUISmileyManager::instance()->sysSmileyUnit()->smileys().front());
    EXPECT_TRUE(sys->sysImageView()->image());
    sys->showInfo(nullptr);
    EXPECT_FALSE(sys->sysImageView()->image());
}

TEST_F(SmileyPanelViewsTest, PackagePicturesComeFromTheFolderOrTheServiceAndTabsAreResized) {
    installPackage("nofolder", 1);
    installPackage("withfolder", 1);
    const std::string folder = sandbox() + "/withfolder";
    write(folder + "/tab_sel.png",
          readFile(std::filesystem::path(APP_SOURCE_DIR) / "bundle/MUISmileyBundle.bundle/smile.png"));

    // The folder exists but the thumbnail file does not: nothing, and nothing downloaded.
    const auto withFolder = makeCell<MUISmileyCommonCollectionViewCell>();
    withFolder->showInfo(packageEmotion("withfolder"));
    settle();
    EXPECT_FALSE(withFolder->smileyImageView()->image());
    EXPECT_EQ(server_->requestCount(), 0u);

    // No folder: downloaded from the thumbnail address, the tip underneath.
    const auto noFolder = makeCell<MUISmileyCommonCollectionViewCell>();
    noFolder->showInfo(packageEmotion("nofolder"));
    EXPECT_EQ(noFolder->smileyTitlelabel()->text(), "包1");
    ASSERT_TRUE(plat::test::runUntil([&] { return noFolder->smileyImageView()->image() != nullptr; }, 10));
    EXPECT_EQ(server_->requestCount(), 1u);
    EXPECT_NE(server_->requests().front().target.find("thumb=1"), std::string::npos);

    // Package tabs are redrawn to 26 x 26; the built-in groups keep their pictures' size.
    const auto db = MUISmileyDbManager::instance();
    auto tab = std::make_shared<MUIGroupTabCollectionViewCell>(MUIGroupTabCollectionViewCell::reusedIdentifier());
    tab->customSubviews();
    tab->setInfo(db->queryGroupWithGroupId("withfolder", kEnvironment));
    ASSERT_TRUE(tab->tabImageView()->image());
    EXPECT_EQ(tab->tabImageView()->image()->size(), (plat::Size{26, 26}));
    tab->setInfo(MUISmileyManager::instance()->sysSmileyUnit()->groupInfo());
    ASSERT_TRUE(tab->tabImageView()->image());
    EXPECT_EQ(tab->tabImageView()->image()->size(), (plat::Size{26, 26}));  // the picture's own size
    const auto before = tab->tabImageView()->image();
    auto setting = std::make_shared<MUISmileyGroupSettingInfo>();
    setting->setPath("chat_chatinterface_icon_addface.png");
    setting->setType(7);
    tab->setInfo(setting);  // an unknown type keeps the picture
    EXPECT_EQ(tab->tabImageView()->image(), before);
    setting->setType(1);
    tab->setInfo(setting);
    EXPECT_EQ(tab->tabImageView()->image(),
              Smiley_AppearanceManager::imageNamed("chat_chatinterface_icon_addface.png"));
    EXPECT_EQ(tab->tabImageView()->image()->size(), (plat::Size{26, 26}));
}

TEST_F(SmileyPanelViewsTest, AppearanceManagerLoadsABundlePictureOnce) {
    const auto loads = Smiley_AppearanceManager::bundleLoadCount();
    const auto first = Smiley_AppearanceManager::imageNamed("chat_chatinterface_icon_setting.png");
    const auto second = Smiley_AppearanceManager::imageNamed("chat_chatinterface_icon_setting.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Smiley_AppearanceManager::bundleLoadCount(), loads + 1);
    // A missing picture is not cached: each look-up tries again.
    EXPECT_FALSE(Smiley_AppearanceManager::imageNamed("no_such_picture.png"));
    EXPECT_FALSE(Smiley_AppearanceManager::imageNamed("no_such_picture.png"));
    EXPECT_EQ(Smiley_AppearanceManager::bundleLoadCount(), loads + 3);
    EXPECT_EQ(Smiley_AppearanceManager::instance(), Smiley_AppearanceManager::instance());
}

TEST_F(SmileyPanelViewsTest, SendButtonLooks) {
    SmileySendButton button;
    button.setEnabled(false);
    EXPECT_EQ(button.backgroundColor(), mui_smileySkinColor("color_7"));
    EXPECT_EQ(button.layer().borderWidth(), 0.5);
    button.setEnabled(true);
    EXPECT_EQ(button.backgroundColor(), mui_smileySkinColor("color_14"));
    EXPECT_EQ(button.layer().borderWidth(), 0);
    EXPECT_FALSE(button.maskView());
}

// The bubble with a 28 x 28 content in a 320-point-wide superview: B = 50, L = 12 + 10 + 2 = 24.
TEST_F(SmileyPanelViewsTest, BubblePlacementFollowsTheArrowPoint) {
    auto host = std::make_shared<plat::View>(plat::Rect{0, 0, 320, 400});
    auto content = std::make_shared<plat::View>(plat::Rect{0, 0, 28, 28});
    const auto tip = MUIPopTipView::initWithCustomView(content);
    host->addSubview(tip);
    EXPECT_FALSE(tip->isOpaque());
    EXPECT_EQ(tip->customView(), content);
    EXPECT_EQ(tip->bubbleFrame(), (plat::Rect{2, 2, 46, 46}));
    struct Case {
        plat::Point point;
        plat::Rect frame;
        plat::Point target;
    };
    const double u = 28 + 12 + 18 + 2;  // content + pointer + margins + side padding
    for (const auto& c : std::vector<Case>{
             {{160, 300}, {135, 300 - u, 50, 62}, {25, u}},      // middle: tip in the bubble's middle
             {{10, 300}, {0, 300 - u, 50, 62}, {24, u}},         // near the left side: tip L from the left
             {{24.5, 300}, {0, 300 - u, 50, 62}, {24.5, u}},     // between L and B / 2: tip at x
             {{30, 300}, {5, 300 - u, 50, 62}, {25, u}},         // past B / 2: tip in the middle
             {{315, 300}, {270, 300 - u, 50, 62}, {26, u}},      // near the right side: tip L from the right
             {{295.5, 300}, {270, 300 - u, 50, 62}, {25.5, u}},  // between S - B / 2 and S - L
             {{100, 5}, {75, 0, 50, 62}, {25, u}},               // near the top: kept on screen
         }) {
        tip->setArrowPoint(c.point);
        EXPECT_EQ(tip->frame(), c.frame) << c.point.x << "," << c.point.y;
        EXPECT_EQ(tip->targetPoint(), c.target) << c.point.x << "," << c.point.y;
        EXPECT_EQ(content->frame(), (plat::Rect{11, 11, 28, 28}));
    }
    // A new content view replaces the old one.
    auto other = std::make_shared<plat::View>(plat::Rect{0, 0, 89, 89});
    tip->setCustomView(other);
    EXPECT_FALSE(content->superview());
    EXPECT_EQ(other->superview(), tip);
    const auto rgba = MUIPopTipView::rgbaWithColor(plat::Color::colorWithWhite(0.5, 0.25));
    EXPECT_EQ(rgba, (std::array<double, 4>{0.5, 0.5, 0.5, 0.25}));
}

TEST_F(SmileyPanelViewsTest, BubbleDrawsAGradientBodyAndItsOutlineOnlyWithABorder) {
    auto host = std::make_shared<plat::View>(plat::Rect{0, 0, 200, 200});
    const auto tip = MUIPopTipView::initWithCustomView(std::make_shared<plat::View>(plat::Rect{0, 0, 60, 60}));
    host->addSubview(tip);
    tip->setBubbleBackgroundColor(plat::Color::rgb8(100, 100, 100));
    tip->setBorderColor(plat::Color::rgb8(255, 0, 0));
    tip->setBorderWidth(2);
    tip->setArrowPoint({100, 150});
    const auto render = [&] { return plat::Renderer::renderView(*tip, 1); };
    auto image = render();
    ASSERT_TRUE(image);
    const auto body = tip->bubbleFrame();  // (2, 2, 78, 78); the middle at y = 41
    const auto upper = image->bitmap().colorAt(40, 15);
    const auto lower = image->bitmap().colorAt(40, 70);
    EXPECT_NEAR(upper.r, 100 * 1.16 / 255, 0.01);
    EXPECT_NEAR(lower.r, 100 / 255.0, 0.01);
    EXPECT_NEAR(image->bitmap().colorAt(40, static_cast<int>(body.origin.y)).r, 1.0, 0.05);  // red outline
    const auto arrow =
        image->bitmap().colorAt(static_cast<int>(tip->targetPoint().x), static_cast<int>(tip->targetPoint().y) - 4);
    EXPECT_GT(arrow.a, 0.9);
    EXPECT_LT(image->bitmap().colorAt(5, static_cast<int>(tip->targetPoint().y) - 2).a, 0.01);  // beside the arrow
    const std::string dir = std::string(APP_BINARY_DIR) + "/renders/MUISmiley";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(plat::Renderer::writePNG(*image, dir + "/bubble_outlined.png").ok());

    tip->setBorderWidth(0);
    image = render();
    const auto edge = image->bitmap().colorAt(40, static_cast<int>(body.origin.y));
    EXPECT_LT(edge.r - edge.b, 0.05);  // no red: the outline is gone
    ASSERT_TRUE(plat::Renderer::writePNG(*image, dir + "/bubble_without_border.png").ok());
}

TEST_F(SmileyPanelViewsTest, LanguageChangesRetitleTheSendButtonAndTheEmptyRecentPage) {
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys);
    panel_->processSmileyTabWithIndex(0);
    settle();
    const auto empty = cell<MUISmileyNoReCentCollectionViewCell>(0, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->label()->text(), "暂无最近使用的表情");
    const auto manager = MUPI18nManager::sharedManager();
    manager->setSupportedLanguages({"zh-CN", "en"});
    manager->setLanguageType(2);
    settle();
    EXPECT_EQ(panel_->sendButton()->titleLabel().text(), "Send");
    EXPECT_EQ(empty->label()->text(), "No recent emoticons");
}

}  // namespace
}  // namespace smiley_test
