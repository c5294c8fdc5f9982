#include "MUISmiley/MUIInputSmileyMainPanel.h"

#include <algorithm>
#include <cmath>

#include "MUISmiley/MUIPopTipView.h"
#include "MUISmiley/MUISmileyEmotionInfo+MUIPath.h"
#include "MUISmiley/MUISmileyManager.h"
#include "MUISmiley/MUISmileyPanelSkin.h"
#include "MUISmiley/MUISmileyResourceBundle.h"
#include "MUISmileySDK/MUISmileyDbManager.h"
#include "MUISmileySDK/MUISmileyEmotionInfo.h"
#include "MUISmileySDK/MUISmileyGroupInfo.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCUser.h"
#include "WFMKit/WFMComponentBase.h"
#include "WFMKit/WFMI18n.h"
#include "WFMKit/WFMWeftmill.h"
#include "plat/Application.h"
#include "plat/DispatchQueue.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Image.h"
#include "plat/NotificationCenter.h"
#include "plat/WebImageViews.h"
#include "plat/Window.h"

namespace {

constexpr double kTabBarHeight = 44;
constexpr double kGridHeight = 152;
constexpr double kTabWidth = 45.5;
constexpr double kSendViewWidth = 79.5;
constexpr double kSettingViewWidth = 56.5;
constexpr double kSeparatorWidth = 11;
constexpr double kSlideDuration = 0.5;

std::int64_t environment() { return WFMComponentBase::getEnvironmnent(); }

// Forwards language changes to the panel while it lives.
class PanelLanguageObserver : public MUPI18nChangeHandleDelegate {
public:
    explicit PanelLanguageObserver(std::weak_ptr<MUIInputSmileyMainPanel> panel) : panel_(std::move(panel)) {}
    void i18nDidChanged(std::int64_t type) override {
        if (const auto panel = panel_.lock()) panel->i18nDidChanged(type);
    }

private:
    std::weak_ptr<MUIInputSmileyMainPanel> panel_;
};

// The separator image and line that open both right-end views.
void addRightEndSeparator(plat::View& view) {
    auto separator = std::make_shared<plat::ImageView>(plat::Rect{0, 0, kSeparatorWidth, kTabBarHeight});
    separator->setImage(Smiley_AppearanceManager::imageNamed("chat_chatinterface_face_line.png"));
    view.addSubview(separator);
    auto line = std::make_shared<plat::View>(plat::Rect{kSeparatorWidth, 0, 0.5, kTabBarHeight});
    line->setBackgroundColor(mui_smileySkinColor("color_9"));
    view.addSubview(line);
}

}  // namespace

// Base panel ------------------------------------------------------------------------------------

MUIInputMainPanel::MUIInputMainPanel(const plat::Rect& frame) : plat::View(frame) {}

void MUIInputMainPanel::finishInit() {
    initMainPanel();
    setAutoresizingMask(plat::Autoresizing::FlexibleTopMargin);
}

// Emoticon panel: life cycle --------------------------------------------------------------------

MUIInputSmileyMainPanel::MUIInputSmileyMainPanel(Private, const plat::Rect& frame) : MUIInputMainPanel(frame) {}

MUIInputSmileyMainPanel::~MUIInputSmileyMainPanel() {
    auto& center = plat::NotificationCenter::defaultCenter();
    center.removeObserver(this, MUISmileyDbManager::kUpdatedNotification);
    center.removeObserver(this, MUISmileyDbManager::kCollectedUpdatedNotification);
    if (languageObserver_) MUPI18nManager::sharedManager()->removeHandler(languageObserver_);
}

std::shared_ptr<MUIInputSmileyMainPanel> MUIInputSmileyMainPanel::initWithFrame(
    const plat::Rect& frame, std::uint64_t type, const std::shared_ptr<plat::ViewController>& viewController) {
    auto panel = std::make_shared<MUIInputSmileyMainPanel>(Private{}, frame);
    panel->finishInit();
    panel->smileyType_ = type;
    panel->viewController_ = viewController;
    // The database posts on the thread that changed it; the panel's lists and views belong to the main thread.
    const std::weak_ptr<MUIInputSmileyMainPanel> weak = panel;
    auto& center = plat::NotificationCenter::defaultCenter();
    center.addObserverFor(panel.get(), MUISmileyDbManager::kUpdatedNotification, nullptr, [weak](const auto&) {
        plat::DispatchQueue::main()->async([weak] {
            if (const auto self = weak.lock()) self->loadCustomSmiley();
        });
    });
    center.addObserverFor(panel.get(), MUISmileyDbManager::kCollectedUpdatedNotification, nullptr, [weak](const auto&) {
        plat::DispatchQueue::main()->async([weak] {
            if (const auto self = weak.lock()) self->updateCollectedSmiley();
        });
    });
    panel->languageObserver_ = std::make_shared<PanelLanguageObserver>(weak);
    MUPI18nManager::sharedManager()->addHandler(panel->languageObserver_);
    panel->initSubViews();
    return panel;
}

void MUIInputSmileyMainPanel::setViewController(const std::shared_ptr<plat::ViewController>& viewController) {
    const auto previous = viewController_.lock();
    viewController_ = viewController;
    if (previous && viewController) return;
    rebuildNodes();
    collectionView_->reloadData();
    tabCollectionView_->reloadData();
    if (!smileyNodes_.empty() && smileyNodes_.front()->pages() > 0) {
        selectedIndex_ = -1;
        setSelectedIndex(0);
        scrollGridTo(0, 0);
    }
}

std::uint64_t MUIInputSmileyMainPanel::currentUid() {
    if (const auto current = UCManager::getCurrentUser()) {
        if (const auto user = current->user()) return user->uid();
    }
    return 0;
}

bool MUIInputSmileyMainPanel::shopAvailable() const {
    return viewController_.lock() && WFMWeftmill::instance()->getComponent(kShopComponentId);
}

void MUIInputSmileyMainPanel::goShopPage(const char* uri) const {
    const auto screen = viewController_.lock();
    WFMWeftmill::instance()->goPage(plat::Dictionary{{WFMWeftmill::kSourceControllerKey, plat::Value(screen)}}, uri);
}

// Views -----------------------------------------------------------------------------------------

std::shared_ptr<SmileySendButton> MUIInputSmileyMainPanel::creatSendButton() {
    auto button = std::make_shared<SmileySendButton>();
    button->titleLabel().setFont(mui_smileySkinFont("character_5"));
    button->setTitle(WFMI18n::localizedStringWithKey("Common_msg_Send", MUISmileyResourceBundle()));
    button->setTitleColor(mui_smileySkinColor("color_7"), plat::ControlState::Normal);
    button->setTitleColor(mui_smileySkinColor("color_5"), plat::ControlState::Disabled);
    button->layer().setCornerRadius(5);
    button->setEnabled(true);
    const std::weak_ptr<MUIInputSmileyMainPanel> weak =
        std::static_pointer_cast<MUIInputSmileyMainPanel>(shared_from_this());
    button->addAction(
        [weak](plat::Control&) {
            if (const auto self = weak.lock()) self->onClickSendButton();
        },
        plat::ControlEvents::TouchUpInside);
    return button;
}

void MUIInputSmileyMainPanel::initSubViews() {
    const auto self = std::static_pointer_cast<MUIInputSmileyMainPanel>(shared_from_this());
    const std::weak_ptr<MUIInputSmileyMainPanel> weak = self;
    const double W = bounds().size.width, H = bounds().size.height;
    setBackgroundColor(plat::Color::rgb8(245, 245, 245));

    auto tabBackground = std::make_shared<plat::ImageView>(plat::Rect{0, H - kTabBarHeight, W, kTabBarHeight});
    tabBackground->setBackgroundColor(plat::Color::white());
    addSubview(tabBackground);

    auto gridLayout = std::make_shared<plat::CollectionViewFlowLayout>();
    gridLayout->setScrollDirection(plat::CollectionViewScrollDirection::Horizontal);
    gridLayout->setMinimumLineSpacing(0);
    gridLayout->setMinimumInteritemSpacing(0);
    collectionView_ = std::make_shared<plat::CollectionView>(plat::Rect{0, 0, W, kGridHeight}, gridLayout);
    collectionView_->setContentInset({});
    collectionView_->setPagingEnabled(true);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setShowsVerticalScrollIndicator(false);
    collectionView_->setBackgroundColor(plat::Color::clear());
    MUISmileyBaseCollectionViewCell::registerIn<MUISmileyBaseCollectionViewCell>(*collectionView_);
    MUISmileyBaseCollectionViewCell::registerIn<MUISmileyDelCollectionViewCell>(*collectionView_);
    MUISmileyBaseCollectionViewCell::registerIn<MUISmileyEmojiCollectionViewCell>(*collectionView_);
    MUISmileyBaseCollectionViewCell::registerIn<MUISmileySysCollectionViewCell>(*collectionView_);
    MUISmileyBaseCollectionViewCell::registerIn<MUISmileyCommonCollectionViewCell>(*collectionView_);
    MUISmileyBaseCollectionViewCell::registerIn<MUISmileyNoReCentCollectionViewCell>(*collectionView_);
    collectionView_->setDataSource(self);
    collectionView_->setDelegate(self);
    addSubview(collectionView_);

    pageControl_ = std::make_shared<plat::PageControl>(plat::Rect{0, H - 74, W, 30});
    pageControl_->setHidesForSinglePage(true);
    pageControl_->setUserInteractionEnabled(false);
    pageControl_->setBackgroundColor(plat::Color::clear());
    pageControl_->setNumberOfPages(0);
    pageControl_->setCurrentPageIndicatorTintColor(plat::Color::rgb8(105, 105, 105));
    pageControl_->setPageIndicatorTintColor(plat::Color::rgb8(152, 152, 152));
    addSubview(pageControl_);

    auto tabLayout = std::make_shared<plat::CollectionViewFlowLayout>();
    tabLayout->setScrollDirection(plat::CollectionViewScrollDirection::Horizontal);
    tabLayout->setMinimumLineSpacing(0);
    tabLayout->setMinimumInteritemSpacing(0);
    tabCollectionView_ =
        std::make_shared<plat::CollectionView>(plat::Rect{0, H - kTabBarHeight, W, kTabBarHeight}, tabLayout);
    tabCollectionView_->setShowsHorizontalScrollIndicator(false);
    tabCollectionView_->setShowsVerticalScrollIndicator(false);
    tabCollectionView_->setBackgroundColor(plat::Color::clear());
    tabCollectionView_->setContentInset({});
    MUIGroupTabCollectionViewCell::registerIn(*tabCollectionView_);
    tabCollectionView_->setDataSource(self);
    tabCollectionView_->setDelegate(self);
    addSubview(tabCollectionView_);

    sendView_ = std::make_shared<plat::View>(plat::Rect{W, H - kTabBarHeight, kSendViewWidth, kTabBarHeight});
    addRightEndSeparator(*sendView_);
    sendButton_ = creatSendButton();
    sendButton_->setFrame({16.5, 5, 58, 34});
    sendView_->addSubview(sendButton_);
    addSubview(sendView_);

    settingView_ = std::make_shared<plat::View>(plat::Rect{W, H - kTabBarHeight, kSettingViewWidth, kTabBarHeight});
    addRightEndSeparator(*settingView_);
    auto settingButton = std::make_shared<plat::Button>(plat::Rect{11.5, 0, 45, 44});
    const auto settingImage = Smiley_AppearanceManager::imageNamed("chat_chatinterface_icon_setting.png");
    settingButton->setImage(settingImage, plat::ControlState::Normal);
    settingButton->setImage(settingImage, plat::ControlState::Highlighted);
    settingButton->addAction(
        [weak](plat::Control&) {
            if (const auto panel = weak.lock()) panel->onClickSettingBtn();
        },
        plat::ControlEvents::TouchUpInside);
    settingView_->addSubview(settingButton);
    addSubview(settingView_);

    longPress_ = std::make_shared<plat::LongPressGestureRecognizer>([weak](plat::GestureRecognizer& recognizer) {
        if (const auto panel = weak.lock()) panel->longPressHandle(recognizer);
    });
    collectionView_->addGestureRecognizer(longPress_);

    rebuildNodes();
    collectionView_->reloadData();
    tabCollectionView_->reloadData();
    settingFirstTab();
    longPressedIndexPath_.reset();
}

void MUIInputSmileyMainPanel::i18nDidChanged(std::int64_t) {
    sendButton_->setTitle(WFMI18n::localizedStringWithKey("Common_msg_Send", MUISmileyResourceBundle()));
    collectionView_->reloadData();
}

// Nodes -----------------------------------------------------------------------------------------

std::shared_ptr<MUISmileyGroupInfo> MUIInputSmileyMainPanel::makeLocalGroup(const std::string& groupId,
                                                                            const std::string& groupName,
                                                                            const std::string& image) const {
    auto group =
        MUISmileyGroupInfo::initWithGroupId(groupId, groupName, "", "", "", 1, image, image, "", "", true, 0, "", "");
    group->setIsBundleEmotion(true);
    return group;
}

std::vector<std::shared_ptr<MUISmileyNodeInfo>>& MUIInputSmileyMainPanel::sysSmileyNodes() {
    if (sysSmileyNodes_) return *sysSmileyNodes_;
    sysSmileyNodes_.emplace();
    auto& nodes = *sysSmileyNodes_;
    const auto manager = MUISmileyManager::instance();
    const auto unitNode = [&](const std::shared_ptr<MUISmileyUnit>& unit, std::int64_t rows, std::int64_t cols,
                              bool withDelete) {
        if (!unit) return;
        std::vector<MUISmileyNodeInfo::Item> items(unit->smileys().begin(), unit->smileys().end());
        nodes.push_back(MUISmileyNodeInfo::initWithGroupInfo(unit->groupInfo(), rows, cols, items, withDelete));
    };
    if (smileyType_ & MUISmileyTypeRecent) {
        nodes.push_back(MUISmileyNodeInfo::initWithGroupInfo(
            makeLocalGroup(kRecentGroupId, "recent", "chat_chatinterface_icon_history.png"), 2, 4, std::nullopt,
            false));
    }
    if (smileyType_ & MUISmileyTypeSys) unitNode(manager->sysSmileyUnit(), 3, 7, true);
    if (smileyType_ & MUISmileyTypeEmoji) {
        std::vector<MUISmileyNodeInfo::Item> items;
        long index = 100;
        for (const auto& text : manager->arrEmojiSmiley()) {
            auto emotion = MUISmileyEmotionInfo::initWithCode(plat::format("[%@:%ld]", kEmojiGroupId, index++));
            if (!emotion) continue;
            emotion->setSpecialString(text);
            emotion->setIsBundleEmotion(true);
            items.push_back(emotion);
        }
        nodes.push_back(MUISmileyNodeInfo::initWithGroupInfo(
            makeLocalGroup(kEmojiGroupId, "emoj", "chat_chatinterface_icon_othersystemface.png"), 3, 7, items, true));
    }
    if (smileyType_ & MUISmileyTypeExt) unitNode(manager->extSmileyUnit(), 2, 4, false);
    if (smileyType_ & MUISmileyTypeCos) unitNode(manager->cosSmileyUnit(), 2, 4, false);
    if (smileyType_ & MUISmileyTypeOther) {
        for (const auto& unit : manager->otherSmileyUnits()) unitNode(unit, 2, 4, false);
    }
    return nodes;
}

void MUIInputSmileyMainPanel::refillCollected(const std::shared_ptr<MUISmileyNodeInfo>& node) {
    std::vector<MUISmileyNodeInfo::Item> items{std::make_shared<MUISmileyEmotionCollectInfo>()};
    for (auto& emotion :
         MUISmileyDbManager::instance()->queryCollectedSmileyEmotionInfosWithUid(currentUid(), environment())) {
        items.push_back(emotion);
    }
    node->setEmotions(items, false);
}

void MUIInputSmileyMainPanel::rebuildNodes() {
    smileyNodes_.clear();
    for (const auto& node : sysSmileyNodes()) smileyNodes_.push_back(node);
    if (shopAvailable()) {
        const auto db = MUISmileyDbManager::instance();
        const auto uid = currentUid();
        auto collected = MUISmileyNodeInfo::initWithGroupInfo(
            makeLocalGroup(kCollectGroupId, "collected", "chat_chatinterface_icon_collection.png"), 2, 4, std::nullopt,
            false);
        refillCollected(collected);
        smileyNodes_.push_back(collected);
        for (const auto& group : db->queryGroupWithUid(uid, environment())) {
            const auto emotions = db->querySmileyEmotionInfosWithGroupId(group->groupId(), environment());
            std::vector<MUISmileyNodeInfo::Item> items(emotions.begin(), emotions.end());
            smileyNodes_.push_back(MUISmileyNodeInfo::initWithGroupInfo(group, 2, 4, items, false));
        }
        if (settingNodes_.empty()) {
            auto setting = std::make_shared<MUISmileyGroupSettingInfo>();
            setting->setPath("chat_chatinterface_icon_addface.png");
            setting->setType(0);
            settingNodes_.push_back(setting);
        }
    } else {
        settingNodes_.clear();
    }
    reloadRecent();
}

void MUIInputSmileyMainPanel::reloadRecent() {
    if (!(smileyType_ & MUISmileyTypeRecent) || smileyNodes_.empty()) return;
    std::vector<std::string> groups;
    bool hasCollected = false;
    for (std::size_t i = 1; i < smileyNodes_.size(); ++i) {
        const auto& id = smileyNodes_[i]->groupInfo()->groupId();
        if (id == kCollectGroupId) {
            hasCollected = true;
            continue;
        }
        groups.push_back(id);
    }
    const auto recent = MUISmileyDbManager::instance()->queryAllLastestEmotionsWithUid(currentUid(), groups,
                                                                                       environment(), hasCollected);
    std::optional<std::vector<MUISmileyNodeInfo::Item>> items;
    if (recent) items.emplace(recent->begin(), recent->end());
    smileyNodes_[0]->setEmotions(items, false);
    if (selectedIndex_ == 0) pageControl_->setNumberOfPages(smileyNodes_[0]->pages());
}

std::shared_ptr<MUISmileyNodeInfo> MUIInputSmileyMainPanel::nodeAt(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(smileyNodes_.size())) return nullptr;
    return smileyNodes_[static_cast<std::size_t>(index)];
}

void MUIInputSmileyMainPanel::scrollGridTo(std::int64_t item, std::int64_t section) {
    if (section < 0 || section >= collectionView_->numberOfSections()) return;
    if (item >= collectionView_->numberOfItemsInSection(section)) return;
    collectionView_->scrollToItemAtIndexPath(plat::IndexPath::forItem(item, section),
                                             plat::CollectionViewScrollPosition::Left, false);
}

// Tabs and the right end ------------------------------------------------------------------------

void MUIInputSmileyMainPanel::settingFirstTab() {
    selectedIndex_ = -1;
    const auto first = nodeAt(0);
    std::int64_t index = 0;
    if (!(first && first->pages() > 0) && smileyNodes_.size() >= 2) index = 1;
    setSelectedIndex(index);
    scrollGridTo(0, selectedIndex_);
}

void MUIInputSmileyMainPanel::setSelectedIndex(std::int64_t index) {
    if (index == selectedIndex_) return;
    const auto nodeCount = static_cast<std::int64_t>(smileyNodes_.size());
    if (selectedIndex_ >= 0 && selectedIndex_ < nodeCount) {
        if (auto cell = std::dynamic_pointer_cast<MUIGroupTabCollectionViewCell>(
                tabCollectionView_->cellForItemAtIndexPath(plat::IndexPath::forItem(selectedIndex_, 0)))) {
            cell->setChecked(false);
        }
    }
    selectedIndex_ = index;
    showBottomRightBtn(index);
    const auto node = nodeAt(index);
    pageControl_->setNumberOfPages(node ? node->pages() : 0);
    if (auto cell = std::dynamic_pointer_cast<MUIGroupTabCollectionViewCell>(
            tabCollectionView_->cellForItemAtIndexPath(plat::IndexPath::forItem(index, 0)))) {
        cell->setChecked(true);
    }
    const auto visible = tabCollectionView_->indexPathsForVisibleItems();
    if (visible.empty()) return;
    long smallest = static_cast<long>(nodeCount + static_cast<std::int64_t>(settingNodes_.size())) - 1;
    long largest = 0;
    for (const auto& ip : visible) {
        smallest = std::min(smallest, ip.item());
        largest = std::max(largest, ip.item());
    }
    if (index < 0 || index >= tabCollectionView_->numberOfItemsInSection(0)) return;
    if (index <= smallest) {
        tabCollectionView_->scrollToItemAtIndexPath(plat::IndexPath::forItem(index, 0),
                                                    plat::CollectionViewScrollPosition::Left, false);
    } else if (index >= largest) {
        tabCollectionView_->scrollToItemAtIndexPath(plat::IndexPath::forItem(index, 0),
                                                    plat::CollectionViewScrollPosition::Right, false);
    }
}

void MUIInputSmileyMainPanel::showBottomRightBtn(std::int64_t index) {
    const double W = bounds().size.width;
    const auto node = nodeAt(index);
    const std::string id = node ? node->groupInfo()->groupId() : std::string();
    const bool showsSend = id == kEmojiGroupId || id == kSysGroupId ||
                           (id == kRecentGroupId && (smileyType_ & (MUISmileyTypeSys | MUISmileyTypeEmoji)));
    const auto moveX = [](const std::shared_ptr<plat::View>& view, double x) {
        auto frame = view->frame();
        frame.origin.x = x;
        view->setFrame(frame);
    };
    const auto setTabWidth = [this](double width) {
        auto frame = tabCollectionView_->frame();
        frame.size.width = width;
        tabCollectionView_->setFrame(frame);
    };
    if (showsSend) {
        moveX(settingView_, W);
        setTabWidth(W - kSendViewWidth + kSeparatorWidth);
        const auto view = sendView_;
        plat::View::animateWithDuration(kSlideDuration, [view, moveX, W] { moveX(view, W - kSendViewWidth); });
    } else {
        moveX(sendView_, W);
        if (shopAvailable()) {
            setTabWidth(W - kSettingViewWidth + kSeparatorWidth);
            const auto view = settingView_;
            plat::View::animateWithDuration(kSlideDuration, [view, moveX, W] { moveX(view, W - kSettingViewWidth); });
        } else {
            setTabWidth(W);
        }
    }
    tabCollectionView_->reloadData();
}

void MUIInputSmileyMainPanel::processSmileyTabWithIndex(std::int64_t index) {
    if (index == selectedIndex_) return;
    const auto node = nodeAt(index);
    if (!node) return;
    if (index == 0) {
        reloadRecent();
        collectionView_->reloadData();
    } else if (node->groupInfo()->groupId() == kCollectGroupId) {
        refillCollected(node);
        collectionView_->reloadData();
    }
    scrollGridTo(0, index);
    setSelectedIndex(index);
    pageControl_->setCurrentPage(0);
}

void MUIInputSmileyMainPanel::processSettingNodeWithIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(settingNodes_.size())) return;
    const auto type = settingNodes_[static_cast<std::size_t>(index)]->type();
    if (type == 0) {
        goShopPage(kShopMainPage);
    } else if (type == 1) {
        goShopPage(kShopSettingPage);
    }
}

void MUIInputSmileyMainPanel::onClickSettingBtn() { goShopPage(kShopSettingPage); }

void MUIInputSmileyMainPanel::onClickSendButton() {
    if (const auto d = delegate()) d->smileyViewOnSendMsg();
}

// Notifications ---------------------------------------------------------------------------------

void MUIInputSmileyMainPanel::loadCustomSmiley() {
    rebuildNodes();
    const auto count = static_cast<std::int64_t>(smileyNodes_.size());
    if (selectedIndex_ >= count) setSelectedIndex(count - 1);
    tabCollectionView_->reloadData();
    collectionView_->reloadData();
    scrollGridTo(0, selectedIndex_);
}

void MUIInputSmileyMainPanel::updateCollectedSmiley() {
    if (!shopAvailable()) return;
    std::int64_t collectedIndex = -1;
    for (std::size_t i = 0; i < smileyNodes_.size(); ++i) {
        if (smileyNodes_[i]->groupInfo()->groupId() == kCollectGroupId) {
            collectedIndex = static_cast<std::int64_t>(i);
            break;
        }
    }
    if (collectedIndex < 0) return;
    const auto node = smileyNodes_[static_cast<std::size_t>(collectedIndex)];
    refillCollected(node);
    collectionView_->reloadData();
    const auto selected = nodeAt(selectedIndex_);
    if (!selected) return;
    std::int64_t page = pageControl_->currentPage();
    if (collectedIndex == selectedIndex_) {
        const auto pages = node->pages();
        if (page >= pages) page = std::max<std::int64_t>(pages - 1, 0);
        pageControl_->setNumberOfPages(pages);
        pageControl_->setCurrentPage(page);
        scrollGridTo(page * node->rows() * node->cols(), selectedIndex_);
    } else if (collectedIndex < selectedIndex_) {
        scrollGridTo(page * selected->rows() * selected->cols(), selectedIndex_);
    }
}

// Collection views ------------------------------------------------------------------------------

long MUIInputSmileyMainPanel::numberOfSectionsInCollectionView(plat::CollectionView& cv) {
    return &cv == collectionView_.get() ? static_cast<long>(smileyNodes_.size()) : 1;
}

long MUIInputSmileyMainPanel::collectionViewNumberOfItemsInSection(plat::CollectionView& cv, long section) {
    if (&cv == tabCollectionView_.get()) return static_cast<long>(smileyNodes_.size() + settingNodes_.size());
    const auto node = nodeAt(section);
    if (!node) return 0;
    const auto pages = node->pages();
    return pages > 0 ? static_cast<long>(pages * node->rows() * node->cols()) : 1;
}

std::optional<plat::Size> MUIInputSmileyMainPanel::collectionViewSizeForItemAtIndexPath(plat::CollectionView& cv,
                                                                                        plat::IndexPath ip) {
    if (&cv == tabCollectionView_.get()) return plat::Size{kTabWidth, kTabBarHeight};
    const auto size = cv.bounds().size;
    const auto node = nodeAt(ip.section);
    if (node && node->pages() > 0) {
        return plat::Size{size.width / static_cast<double>(node->cols()),
                          size.height / static_cast<double>(node->rows())};
    }
    return size;
}

std::optional<plat::EdgeInsets> MUIInputSmileyMainPanel::collectionViewInsetForSectionAtIndex(plat::CollectionView&,
                                                                                              long) {
    return plat::EdgeInsets{};
}

std::shared_ptr<plat::CollectionViewCell> MUIInputSmileyMainPanel::collectionViewCellForItemAtIndexPath(
    plat::CollectionView& cv, plat::IndexPath ip) {
    if (&cv == collectionView_.get()) return smileyNodeCellForItemAtIndexPath(cv, ip);
    auto cell = MUIGroupTabCollectionViewCell::cellWithCollectionView(cv, ip);
    const auto nodeCount = static_cast<long>(smileyNodes_.size());
    if (ip.item() < nodeCount) {
        cell->setInfo(smileyNodes_[static_cast<std::size_t>(ip.item())]->groupInfo());
    } else if (ip.item() - nodeCount < static_cast<long>(settingNodes_.size())) {
        cell->setInfo(settingNodes_[static_cast<std::size_t>(ip.item() - nodeCount)]);
    }
    cell->setChecked(ip.item() == selectedIndex_);
    return cell;
}

std::shared_ptr<plat::CollectionViewCell> MUIInputSmileyMainPanel::smileyNodeCellForItemAtIndexPath(
    plat::CollectionView& cv, plat::IndexPath ip) {
    using Base = MUISmileyBaseCollectionViewCell;
    const auto node = nodeAt(ip.section);
    if (node && node->pages() == 0 && node->groupInfo()->groupId() == kRecentGroupId) {
        return Base::cellWithCollectionView<MUISmileyNoReCentCollectionViewCell>(cv, ip);
    }
    const auto item = node ? node->emotionWithIndexPath(ip.item()) : nullptr;
    std::shared_ptr<Base> cell;
    if (!item) {
        cell = Base::cellWithCollectionView<Base>(cv, ip);
    } else if (std::dynamic_pointer_cast<MUISmileyEmotionDeleteInfo>(item)) {
        cell = Base::cellWithCollectionView<MUISmileyDelCollectionViewCell>(cv, ip);
    } else if (const auto emotion = std::dynamic_pointer_cast<MUISmileyEmotionInfo>(item)) {
        if (emotion->groupId() == kSysGroupId) {
            cell = Base::cellWithCollectionView<MUISmileySysCollectionViewCell>(cv, ip);
        } else if (emotion->groupId() == kEmojiGroupId) {
            cell = Base::cellWithCollectionView<MUISmileyEmojiCollectionViewCell>(cv, ip);
        } else {
            cell = Base::cellWithCollectionView<MUISmileyCommonCollectionViewCell>(cv, ip);
        }
    } else {
        cell = Base::cellWithCollectionView<MUISmileyCommonCollectionViewCell>(cv, ip);
    }
    cell->setHoldsHighlight(longPressedIndexPath_ == ip);
    cell->showInfo(item);
    cell->setCellStateHighLighted(false);
    return cell;
}

void MUIInputSmileyMainPanel::collectionViewDidSelectItemAtIndexPath(plat::CollectionView& cv, plat::IndexPath ip) {
    cv.deselectItemAtIndexPath(ip, false);
    if (&cv == tabCollectionView_.get()) {
        const auto nodeCount = static_cast<long>(smileyNodes_.size());
        if (ip.item() < nodeCount) {
            processSmileyTabWithIndex(ip.item());
        } else {
            processSettingNodeWithIndex(ip.item() - nodeCount);
        }
        return;
    }
    const auto node = nodeAt(ip.section);
    const auto item = node ? node->emotionWithIndexPath(ip.item()) : nullptr;
    if (std::dynamic_pointer_cast<MUISmileyEmotionCollectInfo>(item)) {
        MUPLogDebug("跳转到添加表情－－－－");
        goShopPage(kShopCollectionPage);
    } else if (std::dynamic_pointer_cast<MUISmileyEmotionDeleteInfo>(item)) {
        if (const auto d = delegate()) d->smileyDidReturn();
    } else if (const auto emotion = std::dynamic_pointer_cast<MUISmileyEmotionInfo>(item)) {
        processSmileyWithEmotion(emotion);
    }
}

void MUIInputSmileyMainPanel::processSmileyWithEmotion(const std::shared_ptr<MUISmileyEmotionInfo>& emotion) {
    const std::string key = plat::format("%@:%@", emotion->groupId().c_str(), emotion->emotId().c_str());
    MUISmileyDbManager::instance()->saveOrUpdateLastestEmotion(emotion, currentUid(), environment());
    const auto d = delegate();
    if (!d) return;
    if (emotion->isBundleEmotion() && emotion->groupId() == kSysGroupId) {
        d->systemSmileyDidSelectedStrId(key);
    } else if (emotion->isBundleEmotion() && emotion->groupId() == kEmojiGroupId) {
        d->emojiSmileyDidSelectedWithMsg(emotion->specialString());
    } else {
        d->extSmileyDidSelectedAtIndex(key);
    }
}

// Paging ----------------------------------------------------------------------------------------

void MUIInputSmileyMainPanel::scrollViewDidEndDecelerating(plat::ScrollView& sv) {
    if (&sv != collectionView_.get()) return;
    const double width = sv.bounds().size.width;
    if (width <= 0) return;
    std::int64_t p = std::llround(sv.contentOffset().x / width);
    std::int64_t target = -1;
    for (std::size_t i = 0; i < smileyNodes_.size(); ++i) {
        const auto pages = smileyNodes_[i]->pages();
        if (pages == 0) {
            if (p == 0) {
                target = static_cast<std::int64_t>(i);
                break;
            }
            p -= 1;
        } else if (p < pages) {
            target = static_cast<std::int64_t>(i);
            break;
        } else {
            p -= pages;
        }
    }
    if (target < 0) {
        target = 0;
        p = 0;
    }
    setPageControlCurrentPage(p, target);
}

void MUIInputSmileyMainPanel::setPageControlCurrentPage(std::int64_t page, std::int64_t section) {
    if (section == 0 && selectedIndex_ != 0 && (smileyType_ & MUISmileyTypeRecent)) {
        reloadRecent();
        collectionView_->reloadData();
        const auto node = smileyNodes_[0];
        const auto pages = node->pages();
        const auto last = std::max<std::int64_t>(pages - 1, 0);
        const auto item = node->rows() * node->cols() * last;
        scrollGridTo(item > collectionView_->numberOfItemsInSection(0) ? 0 : item, 0);
        pageControl_->setNumberOfPages(pages);
        page = last;
    }
    setSelectedIndex(section);
    pageControl_->setCurrentPage(page);
}

// Preview ---------------------------------------------------------------------------------------

void MUIInputSmileyMainPanel::highlightCell(const std::optional<plat::IndexPath>& ip, bool highlighted) {
    if (!ip) return;
    if (auto cell =
            std::dynamic_pointer_cast<MUISmileyBaseCollectionViewCell>(collectionView_->cellForItemAtIndexPath(*ip))) {
        cell->setHoldsHighlight(highlighted);
        cell->setCellStateHighLighted(highlighted);
    }
}

void MUIInputSmileyMainPanel::longPressHandle(plat::GestureRecognizer& recognizer) {
    const auto location = recognizer.locationInView(collectionView_.get());
    const auto ip = collectionView_->indexPathForItemAtPoint(location);
    switch (recognizer.state()) {
        case plat::GestureRecognizer::State::Began:
            if (ip) {
                longPressedIndexPath_ = ip;
                setupPopTipViewWithIndexPath(*ip);
            }
            break;
        case plat::GestureRecognizer::State::Changed:
            if (!ip) {
                dismissPopTipView();
            } else if (ip != longPressedIndexPath_) {
                highlightCell(longPressedIndexPath_, false);
                longPressedIndexPath_ = ip;
                setupPopTipViewWithIndexPath(*ip);
            }
            break;
        case plat::GestureRecognizer::State::Ended:
        case plat::GestureRecognizer::State::Cancelled: dismissPopTipView(); break;
        default: break;
    }
}

void MUIInputSmileyMainPanel::dismissPopTipView() {
    if (!longPressedIndexPath_) return;
    highlightCell(longPressedIndexPath_, false);
    if (popTipView_) popTipView_->removeFromSuperview();
    longPressedIndexPath_.reset();
}

void MUIInputSmileyMainPanel::setupPopTipViewWithIndexPath(plat::IndexPath ip) {
    if (!popTipView_) {
        gifImageView_ = std::make_shared<plat::ImageView>(plat::Rect{0, 0, 28, 28});
        activityIV_ = std::make_shared<plat::ActivityIndicatorView>(plat::ActivityIndicatorViewStyle::Gray);
        activityIV_->setFrame(gifImageView_->bounds());
        activityIV_->setAutoresizingMask(plat::Autoresizing::FlexibleWidth | plat::Autoresizing::FlexibleHeight);
        gifImageView_->addSubview(activityIV_);
        emojTitleLabel_ = std::make_shared<plat::Label>(plat::Rect{0, 0, 28, 28});
        emojTitleLabel_->setTextAlignment(plat::TextAlignment::Center);
        emojTitleLabel_->setFont(plat::Font::systemFontOfSize(28));
        popTipView_ = MUIPopTipView::initWithCustomView(gifImageView_);
        popTipView_->setBubbleBackgroundColor(*mui_colorWithHexString("ffffff", 0.7));
        popTipView_->setBorderColor(*mui_colorWithHexString("cccccc", 0.7));
        popTipView_->setCornerRadius(4);
        popTipView_->setBorderWidth(0.5);
    }
    popTipView_->removeFromSuperview();
    activityIV_->stopAnimating();
    const auto node = nodeAt(ip.section);
    const auto emotion =
        node ? std::dynamic_pointer_cast<MUISmileyEmotionInfo>(node->emotionWithIndexPath(ip.item())) : nullptr;
    if (!emotion) return;
    const auto window = plat::Application::shared().keyWindowOrFirstWindow();
    if (!window) return;
    window->addSubview(popTipView_);
    highlightCell(ip, true);
    const auto attributes = collectionView_->layoutAttributesForItemAtIndexPath(ip);
    if (!attributes) return;
    setupPopTipViewWithFrame(attributes->frame, node, emotion);
}

void MUIInputSmileyMainPanel::setupPopTipViewWithFrame(const plat::Rect& cellFrame,
                                                       const std::shared_ptr<MUISmileyNodeInfo>& node,
                                                       const std::shared_ptr<MUISmileyEmotionInfo>& emotion) {
    const auto window = plat::Application::shared().keyWindowOrFirstWindow();
    const plat::Point origin = collectionView_->convertPointToView(cellFrame.origin, window.get());
    const double px = origin.x, py = origin.y, cw = cellFrame.size.width, ch = cellFrame.size.height;
    double tipY = (ch - 36) / 2 + py - 5;
    if (!emotion->specialString().empty()) {
        emojTitleLabel_->setFrame({0, 0, 28, 28});
        emojTitleLabel_->setText(emotion->specialString());
        popTipView_->setCustomView(emojTitleLabel_);
        popTipView_->setPointerWidth(7, 7);
    } else {
        const bool small = node->cols() == 7 || (emotion->isBundleEmotion() && emotion->groupId() == kSysGroupId);
        if (small) {
            popTipView_->setPointerWidth(7, 7);
            gifImageView_->setFrame({0, 0, 28, 28});
        } else {
            popTipView_->setPointerWidth(12, 12);
            const double side = 107 - 2 * popTipView_->margin();
            gifImageView_->setFrame({0, 0, side, side});
            tipY = py;
        }
        plat::cancelCurrentImageLoad(*gifImageView_);
        gifImageView_->setImage(nullptr);
        if (const auto path = fileLocalPath(*emotion)) {
            const auto data = plat::FileManager::readFile(*path);
            gifImageView_->setImage(data.ok() ? plat::Image::animatedImageWithData(data.value()) : nullptr);
        } else {
            activityIV_->startAnimating();
            const std::weak_ptr<plat::ActivityIndicatorView> spinner = activityIV_;
            plat::setImageWithURL(*gifImageView_, fileUrl(*emotion), nullptr, 0, {},
                                  [spinner](const auto&, const auto&, auto, const auto&) {
                                      if (const auto s = spinner.lock()) s->stopAnimating();
                                  });
        }
        popTipView_->setCustomView(gifImageView_);
    }
    popTipView_->setArrowPoint({px + cw / 2, tipY});
}
