#include <thread>

#include "MUISmiley/MUISmileyPanelSkin.h"
#include "PanelFixture.h"
#include "plat/NotificationCenter.h"
#include "plat/WebImageViews.h"

namespace smiley_test {
namespace {

using Direction = plat::TestDriver::Direction;

class SmileyPanelTest : public PanelFixture {
protected:
    // The first grid item of a section holding an item of kind T (nullptr: an empty slot).
    template <class T>
    long findItem(long section, long after = -1) {
        const auto& node = panel_->smileyNodes()[static_cast<std::size_t>(section)];
        const long count = panel_->collectionView()->numberOfItemsInSection(section);
        for (long i = after + 1; i < count; ++i) {
            const auto item = node->emotionWithIndexPath(i);
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                if (!item) return i;
            } else if (std::dynamic_pointer_cast<T>(item)) {
                return i;
            }
        }
        return -1;
    }
    std::string dbPath() const { return MUISmileyDbManager::instance()->databasePath(); }
    static std::string sqlite(const std::string& path, const std::string& sql) {
        const auto result = plat::test::runProgram({"sqlite3", "-batch", path, sql}, {.mergeErrors = true});
        EXPECT_TRUE(result.succeeded()) << result.output;
        return result.trimmedOutput();
    }
    int recentRows() { return std::stoi(sqlite(dbPath(), "SELECT count(*) FROM lastestsmiley")); }
    // Scrolls the grid to a global page and ends the deceleration there, as a swipe does.
    void pageTo(long page) {
        auto& grid = *panel_->collectionView();
        grid.setContentOffset({page * grid.bounds().size.width, 0});
        panel_->scrollViewDidEndDecelerating(grid);
        settle();
    }
    void post(const char* name) {
        plat::NotificationCenter::defaultCenter().post(name, nullptr);
        settle();
    }
};

TEST_F(SmileyPanelTest, OpensOnTheSystemSetWhenNothingIsRecentAndPagesBackToTheEmptyRecentPage) {
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji);
    ASSERT_EQ(panel_->smileyNodes().size(), 3u);
    EXPECT_EQ(panel_->selectedIndex(), 1);
    EXPECT_EQ(panel_->autoresizingMask(), plat::Autoresizing::FlexibleTopMargin);
    EXPECT_DOUBLE_EQ(panel_->sendView()->frame().origin.x, 320 - 79.5);
    EXPECT_DOUBLE_EQ(panel_->settingView()->frame().origin.x, 320);
    EXPECT_DOUBLE_EQ(panel_->tabCollectionView()->frame().size.width, 320 - 79.5 + 11);
    EXPECT_EQ(panel_->pageControl()->numberOfPages(), 3);
    EXPECT_FALSE(panel_->pageControl()->isHidden());
    EXPECT_EQ(currentGlobalPage(), 1);
    const auto size = panel_->collectionViewSizeForItemAtIndexPath(*panel_->collectionView(), {1, 0});
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->width, 45.714, 0.001);
    EXPECT_NEAR(size->height, 50.667, 0.001);
    EXPECT_TRUE(cell<MUISmileySysCollectionViewCell>(1, 0));
    EXPECT_EQ(driver().textOf(panel_->sendButton()->titleLabel()), "发送");
    const auto shot = render("panel_system_set");
    // The send button's skin colour and the light panel behind the grid.
    const auto send = panel_->sendButton()->convertPointToView({29, 30}, window_.get());
    EXPECT_NEAR(pixel(send.x, send.y).b, 1.0, 0.02);
    const auto back = panel_->convertPointToView({2, 150}, window_.get());
    EXPECT_NEAR(pixel(back.x, back.y).r, 245 / 255.0, 0.02);

    ASSERT_TRUE(driver().swipe(*panel_->collectionView(), Direction::Right));
    settle();
    EXPECT_EQ(panel_->selectedIndex(), 0);
    EXPECT_EQ(currentGlobalPage(), 0);
    EXPECT_EQ(panel_->pageControl()->numberOfPages(), 0);
    EXPECT_TRUE(panel_->pageControl()->isHidden());
    const auto empty = cell<MUISmileyNoReCentCollectionViewCell>(0, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->label()->text(), "暂无最近使用的表情");
    EXPECT_EQ(driver().findByText("暂无最近使用的表情"), empty->label());
    // The send view stays: the recent set of a panel with the system set sends.
    EXPECT_DOUBLE_EQ(panel_->sendView()->frame().origin.x, 320 - 79.5);
    render("panel_recent_empty");
}

TEST_F(SmileyPanelTest, RecentAloneWithoutTheShopStaysOnTheEmptyPageWithAFullWidthTabBar) {
    makePanel(MUISmileyTypeRecent, true);
    ASSERT_EQ(panel_->smileyNodes().size(), 1u);
    EXPECT_EQ(panel_->selectedIndex(), 0);
    EXPECT_TRUE(cell<MUISmileyNoReCentCollectionViewCell>(0, 0));
    EXPECT_DOUBLE_EQ(panel_->sendView()->frame().origin.x, 320);
    EXPECT_DOUBLE_EQ(panel_->settingView()->frame().origin.x, 320);
    EXPECT_DOUBLE_EQ(panel_->tabCollectionView()->frame().size.width, 320);
    EXPECT_TRUE(panel_->settingNodes().empty());
    // Choosing never fills it: the recent query of a panel without other sets has no groups.
    const auto sys = MUISmileyManager::instance()->sysSmileyUnit()->smileys().front();
    ASSERT_TRUE(MUISmileyDbManager::instance()->saveOrUpdateLastestEmotion(sys, 0, kEnvironment));
    panel_->processSmileyTabWithIndex(0);
    EXPECT_EQ(panel_->smileyNodes()[0]->pages(), 0);
}

TEST_F(SmileyPanelTest, ChoosingRecordsTheRecentRowBeforeTellingTheHost) {
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji);
    std::vector<int> rowsWhenTold;
    delegate_->onCall = [&] { rowsWhenTold.push_back(recentRows()); };
    const long sysItem = findItem<MUISmileyEmotionInfo>(1);
    const auto sys =
        std::dynamic_pointer_cast<MUISmileyEmotionInfo>(panel_->smileyNodes()[1]->emotionWithIndexPath(sysItem));
    ASSERT_TRUE(tapItem(1, sysItem));
    EXPECT_EQ(sqlite(dbPath(), "SELECT groupId || ':' || emotId FROM lastestsmiley"), "sys:" + sys->emotId());

    const long deleteItem = findItem<MUISmileyEmotionDeleteInfo>(1);
    ASSERT_GE(deleteItem, 0);
    ASSERT_TRUE(tapItem(1, deleteItem));

    // The emoji set: its first emoji, then an empty slot of the last page.
    panel_->processSmileyTabWithIndex(2);
    settle();
    const long emojiItem = findItem<MUISmileyEmotionInfo>(2);
    ASSERT_TRUE(tapItem(2, emojiItem));
    const long emptyItem = findItem<std::nullptr_t>(2);
    ASSERT_GE(emptyItem, 0);
    pageTo(firstPageOf(2) + emptyItem / 21);
    ASSERT_TRUE(tapItem(2, emptyItem));

    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"sys sys:" + sys->emotId(), "delete", "emoji 😀"}));
    // Each record was there when the host heard of it; the delete key wrote none.
    EXPECT_EQ(rowsWhenTold, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(sqlite(dbPath(), "SELECT groupId || ':' || emotId FROM lastestsmiley WHERE groupId='localEmoji'"),
              "localEmoji:100");

    ASSERT_TRUE(driver().tap(*panel_->sendButton()));
    EXPECT_EQ(delegate_->calls.back(), "send");
}

TEST_F(SmileyPanelTest, TabsReloadRecentAndSwipingBackLandsOnTheLastRecentPage) {
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji);
    ASSERT_EQ(panel_->selectedIndex(), 1);
    // Tapping the selected tab does nothing: the grid stays on the second page.
    pageTo(firstPageOf(1) + 1);
    ASSERT_EQ(panel_->pageControl()->currentPage(), 1);
    ASSERT_TRUE(tapTab(1));
    EXPECT_EQ(currentGlobalPage(), firstPageOf(1) + 1);
    EXPECT_EQ(panel_->pageControl()->currentPage(), 1);

    // Nine emoticons chosen: two recent pages, shown when the recent tab is tapped.
    pageTo(firstPageOf(1));
    const auto& node = panel_->smileyNodes()[1];
    long item = -1;
    for (int i = 0; i < 9; ++i) {
        item = findItem<MUISmileyEmotionInfo>(1, item);
        ASSERT_TRUE(tapItem(1, item));
    }
    EXPECT_EQ(recentRows(), 9);
    EXPECT_EQ(panel_->smileyNodes()[0]->pages(), 0);  // read lazily
    ASSERT_TRUE(driver().swipe(*panel_->collectionView(), Direction::Right));
    settle();
    EXPECT_EQ(panel_->selectedIndex(), 0);
    EXPECT_EQ(panel_->smileyNodes()[0]->pages(), 2);
    EXPECT_EQ(panel_->pageControl()->numberOfPages(), 2);
    EXPECT_EQ(panel_->pageControl()->currentPage(), 1);
    EXPECT_EQ(currentGlobalPage(), 1);
    EXPECT_FALSE(panel_->pageControl()->isHidden());

    // Newest first: the last chosen leads the recent set, shown by a system cell.
    ASSERT_TRUE(tapTab(1));
    EXPECT_EQ(panel_->selectedIndex(), 1);
    const long tenth = findItem<MUISmileyEmotionInfo>(1, item);
    ASSERT_TRUE(tapItem(1, tenth));
    ASSERT_TRUE(tapTab(0));
    EXPECT_EQ(panel_->selectedIndex(), 0);
    EXPECT_EQ(currentGlobalPage(), 0);
    const auto first = cell<MUISmileySysCollectionViewCell>(0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::dynamic_pointer_cast<MUISmileyEmotionInfo>(first->info())->emotId(),
              std::dynamic_pointer_cast<MUISmileyEmotionInfo>(node->emotionWithIndexPath(tenth))->emotId());
    // A recent system emoticon is inserted, not sent.
    ASSERT_TRUE(tapItem(0, 0));
    EXPECT_EQ(delegate_->calls.back().rfind("sys sys:", 0), 0u);
    const auto recentSize = panel_->collectionViewSizeForItemAtIndexPath(*panel_->collectionView(), {0, 0});
    EXPECT_DOUBLE_EQ(recentSize->width, 80);
    EXPECT_DOUBLE_EQ(recentSize->height, 76);
}

TEST_F(SmileyPanelTest, ShopSetsSendPackageEmoticonsAndOpenShopPages) {
    registerShop();
    installPackage("pk1", 10);
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji, true);
    ASSERT_EQ(panel_->smileyNodes().size(), 5u);
    EXPECT_EQ(panel_->smileyNodes()[3]->groupInfo()->groupId(), "CollectGroupId");
    EXPECT_EQ(panel_->smileyNodes()[4]->groupInfo()->groupId(), "pk1");
    ASSERT_EQ(panel_->settingNodes().size(), 1u);
    EXPECT_EQ(panel_->tabCollectionView()->numberOfItemsInSection(0), 6);

    ASSERT_TRUE(tapTab(4));
    EXPECT_EQ(panel_->selectedIndex(), 4);
    // The settings end slides in for a package.
    EXPECT_DOUBLE_EQ(panel_->sendView()->frame().origin.x, 320);
    EXPECT_DOUBLE_EQ(panel_->settingView()->frame().origin.x, 320 - 56.5);
    EXPECT_DOUBLE_EQ(panel_->tabCollectionView()->frame().size.width, 320 - 56.5 + 11);
    EXPECT_EQ(panel_->pageControl()->numberOfPages(), 2);
    const auto size = panel_->collectionViewSizeForItemAtIndexPath(*panel_->collectionView(), {4, 0});
    EXPECT_DOUBLE_EQ(size->width, 80);
    EXPECT_DOUBLE_EQ(size->height, 76);

    // Without its folder the package's thumbnail comes from the service, with its tip underneath.
    const auto common = cell<MUISmileyCommonCollectionViewCell>(4, 0);
    ASSERT_TRUE(common);
    ASSERT_TRUE(plat::test::runUntil([&] { return common->smileyImageView()->image() != nullptr; }, 10));
    EXPECT_EQ(common->smileyTitlelabel()->text(), "包1");
    ASSERT_GE(server_->requestCount(), 1u);
    EXPECT_EQ(server_->requests().front().target.rfind("/v0.3/emot?code=%5Bpk1%3A", 0), 0u)
        << server_->requests().front().target;
    plat::test::runUntil([&] {
        for (auto& c : panel_->collectionView()->visibleCells()) {
            auto cc = std::dynamic_pointer_cast<MUISmileyCommonCollectionViewCell>(c);
            if (cc && cc->info() && !cc->smileyImageView()->image()) return false;
        }
        return true;
    });
    settle();
    render("panel_package_downloaded");

    ASSERT_TRUE(tapItem(4, 0));
    EXPECT_EQ(delegate_->calls.back(), "ext pk1:" + std::dynamic_pointer_cast<MUISmileyEmotionInfo>(
                                                        panel_->smileyNodes()[4]->emotionWithIndexPath(0))
                                                        ->emotId());

    // The shop's pages: the settings button, the shop tab and the add-to-collection key.
    ASSERT_TRUE(driver().tap(*panel_->settingView()->subviews().back()));
    ASSERT_TRUE(tapTab(5));
    EXPECT_EQ(panel_->selectedIndex(), 4);
    ASSERT_TRUE(tapTab(3));
    ASSERT_TRUE(tapItem(3, 0));
    ASSERT_EQ(shop_->pages.size(), 3u);
    EXPECT_EQ(shop_->pages[0], MUIInputSmileyMainPanel::kShopSettingPage);
    EXPECT_EQ(shop_->pages[1], MUIInputSmileyMainPanel::kShopMainPage);
    EXPECT_EQ(shop_->pages[2], MUIInputSmileyMainPanel::kShopCollectionPage);
    EXPECT_EQ(shop_->contexts[0][WFMWeftmill::kSourceControllerKey].asObject(), screen_);
    EXPECT_EQ(delegate_->calls.size(), 1u);  // the add-to-collection key tells the host nothing

    // A screen cleared takes the shop's sets out.
    panel_->setViewController(nullptr);
    EXPECT_EQ(panel_->smileyNodes().size(), 3u);
    EXPECT_TRUE(panel_->settingNodes().empty());
}

TEST_F(SmileyPanelTest, TabsBeyondTheBarAreScrolledIntoViewAtEitherEdge) {
    registerShop();
    for (int i = 1; i <= 8; ++i) installPackage("pk" + std::to_string(i), 3);
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji, true);
    const auto& bar = *panel_->tabCollectionView();
    ASSERT_EQ(panel_->smileyNodes().size(), 12u);
    EXPECT_EQ(bar.contentOffset().x, 0);
    panel_->processSmileyTabWithIndex(10);
    settle();
    EXPECT_EQ(panel_->selectedIndex(), 10);
    const double width = bar.bounds().size.width;
    EXPECT_DOUBLE_EQ(bar.contentOffset().x, 11 * 45.5 - width);  // tab 10 at the right edge
    panel_->processSmileyTabWithIndex(2);
    settle();
    EXPECT_DOUBLE_EQ(bar.contentOffset().x, 2 * 45.5);  // tab 2 at the left edge
    // A tab already in view leaves the bar where it is.
    panel_->processSmileyTabWithIndex(4);
    settle();
    EXPECT_DOUBLE_EQ(bar.contentOffset().x, 2 * 45.5);
    const auto checked = std::dynamic_pointer_cast<MUIGroupTabCollectionViewCell>(
        panel_->tabCollectionView()->cellForItemAtIndexPath({0, 4}));
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->containView()->backgroundColor(), mui_smileySkinColor("color_10"));
}

TEST_F(SmileyPanelTest, PackageAndCollectionChangesKeepTheSelectionInRange) {
    registerShop();
    installPackage("pk1", 10);
    installPackage("pk2", 10);
    const auto db = MUISmileyDbManager::instance();
    std::vector<std::shared_ptr<MUISmileyEmotionInfo>> collected;
    for (int i = 1; i <= 8; ++i) {
        collected.push_back(db->querySmileyEmotionInfoWithGroupId("pk2", std::to_string(i), kEnvironment));
        ASSERT_TRUE(collected.back());
    }
    ASSERT_TRUE(db->updateCollectedSmileyEmotionInfos(collected, 0, kEnvironment));
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji, true);
    ASSERT_EQ(panel_->smileyNodes().size(), 6u);
    const auto collectedNode = panel_->smileyNodes()[3];
    EXPECT_EQ(collectedNode->pages(), 2);  // the add key and eight emoticons

    // The collected set on its last page loses that page.
    ASSERT_TRUE(tapTab(3));
    pageTo(firstPageOf(3) + 1);
    ASSERT_EQ(panel_->selectedIndex(), 3);
    ASSERT_EQ(panel_->pageControl()->currentPage(), 1);
    ASSERT_TRUE(db->deleteCollectedSmileyEmotionInfos({collected.begin() + 3, collected.end()}, 0, kEnvironment));
    post(MUISmileyDbManager::kCollectedUpdatedNotification);
    EXPECT_EQ(collectedNode->pages(), 1);
    EXPECT_EQ(panel_->pageControl()->numberOfPages(), 1);
    EXPECT_EQ(panel_->pageControl()->currentPage(), 0);
    EXPECT_EQ(currentGlobalPage(), firstPageOf(3));

    // A later set keeps its page in view while the collection grows before it.
    ASSERT_TRUE(tapTab(5));
    pageTo(firstPageOf(5) + 1);
    ASSERT_EQ(panel_->selectedIndex(), 5);
    ASSERT_TRUE(db->updateCollectedSmileyEmotionInfos(collected, 0, kEnvironment));
    post(MUISmileyDbManager::kCollectedUpdatedNotification);
    EXPECT_EQ(collectedNode->pages(), 2);
    EXPECT_EQ(panel_->selectedIndex(), 5);
    EXPECT_EQ(currentGlobalPage(), firstPageOf(5) + 1);

    // Removing the selected last package selects the set now last.
    ASSERT_TRUE(db->deleteGroupWith("pk2", 0, kEnvironment)["result"].asBool());
    post(MUISmileyDbManager::kUpdatedNotification);
    ASSERT_EQ(panel_->smileyNodes().size(), 5u);
    EXPECT_EQ(panel_->selectedIndex(), 4);
    EXPECT_EQ(panel_->smileyNodes()[4]->groupInfo()->groupId(), "pk1");
    EXPECT_EQ(currentGlobalPage(), firstPageOf(4));
}

TEST_F(SmileyPanelTest, NotificationsFromAWorkerThreadRebuildOnTheMainQueue) {
    registerShop();
    installPackage("pk1", 3);
    installPackage("pk2", 3);
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji, true);
    panel_->processSmileyTabWithIndex(5);
    ASSERT_EQ(panel_->selectedIndex(), 5);
    std::thread worker([] {
        ASSERT_TRUE(MUISmileyDbManager::instance()->deleteGroupWith("pk2", 0, kEnvironment)["result"].asBool());
        plat::NotificationCenter::defaultCenter().post(MUISmileyDbManager::kUpdatedNotification, nullptr);
        plat::NotificationCenter::defaultCenter().post(MUISmileyDbManager::kCollectedUpdatedNotification, nullptr);
    });
    worker.join();
    // Nothing changed before the main queue ran.
    EXPECT_EQ(panel_->smileyNodes().size(), 6u);
    settle();
    EXPECT_EQ(panel_->smileyNodes().size(), 5u);
    EXPECT_EQ(panel_->selectedIndex(), 4);
    EXPECT_EQ(panel_->tabCollectionView()->numberOfItemsInSection(0), 6);
}

TEST_F(SmileyPanelTest, LongPressPreviewFollowsTheFingerAcrossItems) {
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji);
    const long a = findItem<MUISmileyEmotionInfo>(1);
    const long b = findItem<MUISmileyEmotionInfo>(1, a);
    const long del = findItem<MUISmileyEmotionDeleteInfo>(1);
    const auto tabPoint = panel_->convertPointToView({100, 200}, window_.get());
    std::vector<std::string> seen;
    const auto state = [&] {
        const auto& ip = panel_->longPressedIndexPath();
        const bool shown = panel_->popTipView() && panel_->popTipView()->superview() == window_;
        return (shown ? std::string("shown ") : std::string("hidden ")) + (ip ? std::to_string(ip->item()) : "-");
    };
    std::shared_ptr<MUISmileyBaseCollectionViewCell> cellA, cellB;
    ASSERT_TRUE(driver().pressAndMove(
        {itemCenter(1, a), itemCenter(1, b), tabPoint, itemCenter(1, a)}, 0.6, 0.05, [&](std::size_t step) {
            seen.push_back(state());
            if (step == 0) {
                cellA = cell(1, a);
                EXPECT_FALSE(cellA->maskView()->isHidden());
                EXPECT_EQ(panel_->popTipView()->customView(), panel_->gifImageView());
                EXPECT_EQ(panel_->gifImageView()->frame().size, (plat::Size{28, 28}));
                EXPECT_EQ(panel_->popTipView()->pointerWidth(), 7);
                EXPECT_EQ(panel_->popTipView()->pointerHeight(), 7);
                EXPECT_TRUE(panel_->gifImageView()->image());
                // The arrow points at the cell's middle, above its picture.
                const auto frame = driver().frameInWindow(*cellA);
                EXPECT_DOUBLE_EQ(panel_->popTipView()->arrowPoint().x, frame.origin.x + frame.size.width / 2);
                EXPECT_DOUBLE_EQ(panel_->popTipView()->arrowPoint().y,
                                 (frame.size.height - 36) / 2 + frame.origin.y - 5);
                render("panel_preview_bubble");
                const auto bubble = panel_->popTipView()->frame();
                const auto tip = panel_->popTipView()->targetPoint();
                // Inside the body above its middle: the white fill lightened (clipped at white) over the grey.
                const auto upper = pixel(bubble.origin.x + 6, bubble.origin.y + 6);
                EXPECT_GT(upper.r, 0.98);
                // The arrow: filled just above its tip, clear beside it.
                const auto arrow = pixel(bubble.origin.x + tip.x, bubble.origin.y + tip.y - 3);
                const auto beside = pixel(bubble.origin.x + tip.x - 6, bubble.origin.y + tip.y - 2);
                EXPECT_GT(arrow.r, beside.r + 0.02);
            }
            if (step == 1) {
                cellB = cell(1, b);
                EXPECT_TRUE(cellA->maskView()->isHidden());
                EXPECT_FALSE(cellB->maskView()->isHidden());
            }
        }));
    EXPECT_EQ(seen, (std::vector<std::string>{"shown " + std::to_string(a), "shown " + std::to_string(b), "hidden -",
                                              "shown " + std::to_string(a)}));
    EXPECT_EQ(state(), "hidden -");
    EXPECT_TRUE(cellA->maskView()->isHidden());
    EXPECT_TRUE(cellB->maskView()->isHidden());
    EXPECT_TRUE(delegate_->calls.empty());

    // The delete key shows no preview.
    ASSERT_TRUE(driver().pressAndMove({itemCenter(1, del)}, 0.6, 0.05,
                                      [&](std::size_t) { EXPECT_FALSE(panel_->popTipView()->superview()); }));
}

TEST_F(SmileyPanelTest, PackagePreviewUsesTheLargePictureWithTheTipAtTheCellTop) {
    registerShop();
    installPackage("pk1", 5);
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji, true);
    ASSERT_TRUE(tapTab(4));
    ASSERT_TRUE(tapTab(3));
    // The add-to-collection key shows none.
    ASSERT_TRUE(driver().pressAndMove({itemCenter(3, 0)}, 0.6, 0.05, [&](std::size_t) {
        EXPECT_FALSE(panel_->popTipView() && panel_->popTipView()->superview());
    }));
    ASSERT_TRUE(tapTab(4));
    ASSERT_TRUE(driver().pressAndMove({itemCenter(4, 1)}, 0.6, 0.05, [&](std::size_t) {
        const auto& tip = *panel_->popTipView();
        EXPECT_EQ(tip.superview(), window_);
        EXPECT_EQ(tip.pointerWidth(), 12);
        EXPECT_EQ(panel_->gifImageView()->frame().size, (plat::Size{89, 89}));
        const auto frame = driver().frameInWindow(*cell(4, 1));
        EXPECT_DOUBLE_EQ(tip.arrowPoint().y, frame.origin.y);
        EXPECT_TRUE(panel_->activityIV()->isAnimating());  // no local file: downloading
        ASSERT_TRUE(plat::test::runUntil([&] { return !panel_->activityIV()->isAnimating(); }, 10));
        EXPECT_TRUE(panel_->gifImageView()->image());
        EXPECT_EQ(plat::imageURLOf(*panel_->gifImageView()).find("thumb=0") != std::string::npos, true);
    }));
}

TEST_F(SmileyPanelTest, EmojiSetRendersItsEmoji) {
    makePanel(MUISmileyTypeRecent | MUISmileyTypeSys | MUISmileyTypeEmoji);
    ASSERT_TRUE(tapTab(2));
    const auto emoji = cell<MUISmileyEmojiCollectionViewCell>(2, findItem<MUISmileyEmotionInfo>(2));
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->emojLabel()->text(), "😀");
    EXPECT_EQ(emoji->emojLabel()->font().pointSize(), 28);
    render("panel_emoji_set");
    // The emoji is drawn in colour from the colour emoji font: a yellow face (red well above blue).
    const auto box = driver().frameInWindow(*emoji->emojLabel());
    int yellow = 0;
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 28; ++x) {
            const auto c = pixel(box.origin.x + x, box.origin.y + y);
            if (c.r > 0.8 && c.g > 0.6 && c.b < 0.4) ++yellow;
        }
    }
    EXPECT_GT(yellow, 100);
}

}  // namespace
}  // namespace smiley_test
