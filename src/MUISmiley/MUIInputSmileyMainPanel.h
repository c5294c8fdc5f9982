#pragma once
// The emoticon panel shown below an input bar in place of the keyboard: the
// sets the host asked for as horizontally paged grids, a tab per set in a tab
// bar at the bottom, a page control above it and, at the right end, the send
// button or the emoticon shop's settings button. A long press previews an
// emoticon in a bubble. The panel records each chosen emoticon as recent and
// tells its delegate; it never edits text itself.
//
// Main thread only. The two emoticon-database notifications may be posted on
// any thread: the panel moves their work onto the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MUISmiley/MUISmileyCollectionViewCells.h"
#include "MUISmiley/MUISmileyNodeInfo.h"
#include "MUPFoundation/MUPI18nManager.h"
#include "plat/ActivityIndicatorView.h"
#include "plat/CollectionView.h"
#include "plat/GestureRecognizer.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/PageControl.h"
#include "plat/View.h"
#include "plat/ViewController.h"

class MUIPopTipView;
class MUISmileyEmotionInfo;

// The base of the panels shown below an input tool bar: stays at the bottom of its superview.
class MUIInputMainPanel : public plat::View {
public:
    explicit MUIInputMainPanel(const plat::Rect& frame);
    std::string className() const override { return "MUIInputMainPanel"; }
    // Builds the panel's content; runs once after construction (see initWithFrame of the subclasses).
    virtual void initMainPanel() {}

protected:
    // Runs initMainPanel, then pins the panel to the bottom (flexible top margin only).
    void finishInit();
};

// Kinds of sets a panel shows (bits, combinable).
enum MUISmileyType : std::uint64_t {
    MUISmileyTypeRecent = 1,
    MUISmileyTypeSys = 2,
    MUISmileyTypeEmoji = 4,
    MUISmileyTypeExt = 8,
    MUISmileyTypeCos = 16,
    MUISmileyTypeOther = 32,
};

// What the panel tells its host. Every operation is optional here; one a host leaves out does nothing.
class MUIInputSmileyDelegate {
public:
    virtual ~MUIInputSmileyDelegate() = default;
    // A system-set emoticon: its key ("sys:<id>"); the host inserts its tip.
    virtual void systemSmileyDidSelectedStrId(const std::string& strId) {}
    // An emoji: its text.
    virtual void emojiSmileyDidSelectedWithMsg(const std::string& message) {}
    // The delete key.
    virtual void smileyDidReturn() {}
    // Any other emoticon: its key ("<group id>:<id>"); the host sends it at once.
    virtual void extSmileyDidSelectedAtIndex(const std::string& strId) {}
    // The send button.
    virtual void smileyViewOnSendMsg() {}
    // Never sent by the panel; for hosts that share the protocol.
    virtual void reviewSmileyViewDidDismiss(const std::shared_ptr<plat::Object>& object,
                                            const plat::Dictionary& smileyMessage) {}
};

class MUIInputSmileyMainPanel : public MUIInputMainPanel,
                                public plat::CollectionViewDataSource,
                                public plat::CollectionViewDelegateFlowLayout,
                                public MUPI18nChangeHandleDelegate {
    struct Private {};

public:
    static constexpr const char* kShopComponentId = "vev.ud.iverod.emotionmall";
    static constexpr const char* kShopMainPage = "cmp://vev.ud.iverod.emotionmall/emotionmall_main_page";
    static constexpr const char* kShopSettingPage = "cmp://vev.ud.iverod.emotionmall/emotionmall_setting_page";
    static constexpr const char* kShopCollectionPage = "cmp://vev.ud.iverod.emotionmall/emotionmall_collection_page";
    static constexpr const char* kRecentGroupId = "localRecent";
    static constexpr const char* kSysGroupId = "sys";
    static constexpr const char* kEmojiGroupId = "localEmoji";
    static constexpr const char* kCollectGroupId = "CollectGroupId";

    MUIInputSmileyMainPanel(Private, const plat::Rect& frame);
    ~MUIInputSmileyMainPanel() override;
    static std::shared_ptr<MUIInputSmileyMainPanel> initWithFrame(
        const plat::Rect& frame, std::uint64_t type,
        const std::shared_ptr<plat::ViewController>& viewController = nullptr);
    std::string className() const override { return "MUIInputSmileyMainPanel"; }
    void initMainPanel() override {}

    std::shared_ptr<plat::ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const std::shared_ptr<plat::ViewController>& viewController);
    std::shared_ptr<MUIInputSmileyDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MUIInputSmileyDelegate>& delegate) { delegate_ = delegate; }
    std::int64_t selectedIndex() const { return selectedIndex_; }
    std::uint64_t smileyType() const { return smileyType_; }
    const std::shared_ptr<SmileySendButton>& sendButton() const { return sendButton_; }

    // Views and state, for hosts and tests.
    const std::shared_ptr<plat::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<plat::CollectionView>& tabCollectionView() const { return tabCollectionView_; }
    const std::shared_ptr<plat::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<plat::View>& sendView() const { return sendView_; }
    const std::shared_ptr<plat::View>& settingView() const { return settingView_; }
    const std::vector<std::shared_ptr<MUISmileyNodeInfo>>& smileyNodes() const { return smileyNodes_; }
    const std::vector<std::shared_ptr<MUISmileyGroupSettingInfo>>& settingNodes() const { return settingNodes_; }
    const std::optional<plat::IndexPath>& longPressedIndexPath() const { return longPressedIndexPath_; }
    const std::shared_ptr<MUIPopTipView>& popTipView() const { return popTipView_; }
    const std::shared_ptr<plat::ImageView>& gifImageView() const { return gifImageView_; }
    const std::shared_ptr<plat::Label>& emojTitleLabel() const { return emojTitleLabel_; }
    const std::shared_ptr<plat::ActivityIndicatorView>& activityIV() const { return activityIV_; }

    // Actions (tabs, buttons, notifications, gestures).
    void processSmileyTabWithIndex(std::int64_t index);
    void processSettingNodeWithIndex(std::int64_t index);
    void setSelectedIndex(std::int64_t index);
    void onClickSettingBtn();
    void onClickSendButton();
    void loadCustomSmiley();
    void updateCollectedSmiley();
    void longPressHandle(plat::GestureRecognizer& recognizer);
    void dismissPopTipView();

    // Collection views.
    long numberOfSectionsInCollectionView(plat::CollectionView& cv) override;
    long collectionViewNumberOfItemsInSection(plat::CollectionView& cv, long section) override;
    std::shared_ptr<plat::CollectionViewCell> collectionViewCellForItemAtIndexPath(plat::CollectionView& cv,
                                                                                   plat::IndexPath ip) override;
    std::optional<plat::Size> collectionViewSizeForItemAtIndexPath(plat::CollectionView& cv,
                                                                   plat::IndexPath ip) override;
    std::optional<plat::EdgeInsets> collectionViewInsetForSectionAtIndex(plat::CollectionView& cv,
                                                                         long section) override;
    void collectionViewDidSelectItemAtIndexPath(plat::CollectionView& cv, plat::IndexPath ip) override;
    void scrollViewDidEndDecelerating(plat::ScrollView& sv) override;

    void i18nDidChanged(std::int64_t languageType) override;

private:
    void initSubViews();
    std::shared_ptr<SmileySendButton> creatSendButton();
    std::vector<std::shared_ptr<MUISmileyNodeInfo>>& sysSmileyNodes();
    std::shared_ptr<MUISmileyGroupInfo> makeLocalGroup(const std::string& groupId, const std::string& groupName,
                                                       const std::string& image) const;
    void rebuildNodes();
    void reloadRecent();
    void refillCollected(const std::shared_ptr<MUISmileyNodeInfo>& node);
    bool shopAvailable() const;
    void goShopPage(const char* uri) const;
    void settingFirstTab();
    void showBottomRightBtn(std::int64_t index);
    void setPageControlCurrentPage(std::int64_t page, std::int64_t section);
    void processSmileyWithEmotion(const std::shared_ptr<MUISmileyEmotionInfo>& emotion);
    std::shared_ptr<plat::CollectionViewCell> smileyNodeCellForItemAtIndexPath(plat::CollectionView& cv,
                                                                               plat::IndexPath ip);
    std::shared_ptr<MUISmileyNodeInfo> nodeAt(std::int64_t index) const;
    void scrollGridTo(std::int64_t item, std::int64_t section);
    void setupPopTipViewWithIndexPath(plat::IndexPath ip);
    void setupPopTipViewWithFrame(const plat::Rect& cellFrame, const std::shared_ptr<MUISmileyNodeInfo>& node,
                                  const std::shared_ptr<MUISmileyEmotionInfo>& emotion);
    void highlightCell(const std::optional<plat::IndexPath>& ip, bool highlighted);
    static std::uint64_t currentUid();

    std::weak_ptr<plat::ViewController> viewController_;
    std::int64_t selectedIndex_ = -1;
    std::uint64_t smileyType_ = 0;
    std::shared_ptr<SmileySendButton> sendButton_;
    std::weak_ptr<MUIInputSmileyDelegate> delegate_;
    std::optional<std::vector<std::shared_ptr<MUISmileyNodeInfo>>> sysSmileyNodes_;
    std::shared_ptr<plat::PageControl> pageControl_;
    std::shared_ptr<plat::CollectionView> collectionView_;
    std::shared_ptr<plat::CollectionView> tabCollectionView_;
    std::vector<std::shared_ptr<MUISmileyNodeInfo>> smileyNodes_;
    std::vector<std::shared_ptr<MUISmileyGroupSettingInfo>> settingNodes_;
    std::optional<plat::IndexPath> longPressedIndexPath_;
    std::shared_ptr<MUIPopTipView> popTipView_;
    std::shared_ptr<plat::ImageView> gifImageView_;
    std::shared_ptr<plat::Label> emojTitleLabel_;
    std::shared_ptr<plat::ActivityIndicatorView> activityIV_;
    std::shared_ptr<plat::View> sendView_;
    std::shared_ptr<plat::View> settingView_;
    std::shared_ptr<plat::LongPressGestureRecognizer> longPress_;
    std::shared_ptr<MUPI18nChangeHandleDelegate> languageObserver_;
};
