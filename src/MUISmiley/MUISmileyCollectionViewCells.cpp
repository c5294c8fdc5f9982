#include "MUISmiley/MUISmileyCollectionViewCells.h"

#include <atomic>
#include <mutex>

#include "MUISmiley/MUISmileyEmotionInfo+MUIPath.h"
#include "MUISmiley/MUISmileyGroupInfo+MUIPath.h"
#include "MUISmiley/MUISmileyManager.h"
#include "MUISmiley/MUISmileyNodeInfo.h"
#include "MUISmiley/MUISmileyPanelSkin.h"
#include "MUISmiley/MUISmileyResourceBundle.h"
#include "MUISmileySDK/MUISmileyEmotionInfo.h"
#include "MUISmileySDK/MUISmileyGroupInfo.h"
#include "MUPFoundationUtils/UIImage+MUPHelper.h"
#include "WFMKit/WFMI18n.h"
#include "plat/ConstraintBuilder.h"
#include "plat/Format.h"
#include "plat/Image.h"
#include "plat/WebImageViews.h"

using plat::ConstraintBuilder;
using plat::LayoutAttribute;

namespace {

std::atomic<std::size_t> gBundleLoads{0};

std::shared_ptr<plat::Image> imageFromFile(const std::optional<std::string>& path) {
    return path ? plat::Image::imageWithContentsOfFile(*path) : nullptr;
}

// A plain view laid out by constraints.
template <class T = plat::View, class... Args>
std::shared_ptr<T> constrained(Args&&... args) {
    auto view = std::make_shared<T>(std::forward<Args>(args)...);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// The container fills the cell as it resizes.
std::shared_ptr<plat::View> makeContainer(plat::View& cell) {
    auto view = std::make_shared<plat::View>(cell.bounds());
    view->setAutoresizingMask(plat::Autoresizing::FlexibleWidth | plat::Autoresizing::FlexibleHeight);
    cell.addSubview(view);
    return view;
}

const std::string kDeleteKey = "chat_chatinterface_bottom_delete_normal.png";
const std::string kAddNormal = "chat_bottom_icon_administration_normal.png";
const std::string kAddPressed = "chat_bottom_icon_administration_pressed.png";

}  // namespace

// Look-up of chrome pictures --------------------------------------------------------------------

std::shared_ptr<plat::Image> mui_smileyBundleImage(const std::string& name) {
    return plat::Image::imageNamed(plat::format(MUISmileyManager::kBundleFormat, name.c_str()));
}

Smiley_AppearanceManager::Smiley_AppearanceManager() : imageCache_("Smiley_AppearanceManager") {}

std::shared_ptr<Smiley_AppearanceManager> Smiley_AppearanceManager::instance() {
    static std::once_flag once;
    static std::shared_ptr<Smiley_AppearanceManager> shared;
    std::call_once(once, [] { shared = std::make_shared<Smiley_AppearanceManager>(); });
    return shared;
}

std::shared_ptr<plat::Image> Smiley_AppearanceManager::imageNamed(const std::string& name) {
    const std::string path = plat::format(MUISmileyManager::kBundleFormat, name.c_str());
    auto& cache = instance()->imageCache();
    if (auto cached = cache.objectForKey(path).asObjectOf<plat::Image>()) return cached;
    ++gBundleLoads;
    auto image = plat::Image::imageNamed(path);
    if (image) cache.setObject(plat::Value(image), path);
    return image;
}

std::size_t Smiley_AppearanceManager::bundleLoadCount() { return gBundleLoads.load(); }

// Grid cells ------------------------------------------------------------------------------------

void MUISmileyBaseCollectionViewCell::customSubviews() {
    containView_ = makeContainer(*this);
    maskView_ = constrained<plat::View>();
    maskView_->layer().setCornerRadius(4);
    maskView_->setBackgroundColor(mui_smileySkinColor("color_11"));
    containView_->addSubview(maskView_);
}

void MUISmileyBaseCollectionViewCell::setCellStateHighLighted(bool highlighted) {
    maskView_->setHidden(!(highlighted && info_));
}

void MUISmileyBaseCollectionViewCell::setHighlighted(bool highlighted) {
    plat::CollectionViewCell::setHighlighted(highlighted);
    if (highlighted || !holdsHighlight_) setCellStateHighLighted(highlighted);
}

void MUISmileyDelCollectionViewCell::customSubviews() {
    MUISmileyBaseCollectionViewCell::customSubviews();
    delImageView_ = constrained<plat::ImageView>();
    containView_->addSubview(delImageView_);
    ConstraintBuilder(delImageView_).size({28, 21}).center(containView_).activate();
    ConstraintBuilder(maskView_).size({36, 29}).center(containView_).activate();
}

void MUISmileyDelCollectionViewCell::showInfo(std::shared_ptr<plat::Object> info) {
    MUISmileyBaseCollectionViewCell::showInfo(std::move(info));
    delImageView_->setImage(info_ ? mui_smileyBundleImage(kDeleteKey) : nullptr);
}

void MUISmileyEmojiCollectionViewCell::customSubviews() {
    MUISmileyBaseCollectionViewCell::customSubviews();
    emojLabel_ = constrained<plat::Label>();
    emojLabel_->setTextAlignment(plat::TextAlignment::Center);
    emojLabel_->setFont(plat::Font::fontWithName("Apple Color Emoji", 28));
    containView_->addSubview(emojLabel_);
    ConstraintBuilder(emojLabel_).size({28, 28}).center(containView_).activate();
    ConstraintBuilder(maskView_).size({36, 36}).center(containView_).activate();
}

void MUISmileyEmojiCollectionViewCell::showInfo(std::shared_ptr<plat::Object> info) {
    MUISmileyBaseCollectionViewCell::showInfo(std::move(info));
    const auto emotion = std::dynamic_pointer_cast<MUISmileyEmotionInfo>(info_);
    emojLabel_->setText(emotion ? emotion->specialString() : std::string());
}

void MUISmileySysCollectionViewCell::customSubviews() {
    MUISmileyBaseCollectionViewCell::customSubviews();
    sysImageView_ = constrained<plat::ImageView>();
    containView_->addSubview(sysImageView_);
    ConstraintBuilder(sysImageView_).size({28, 28}).center(containView_).activate();
    ConstraintBuilder(maskView_).size({36, 36}).center(containView_).activate();
    maskView_->setHidden(true);
}

void MUISmileySysCollectionViewCell::showInfo(std::shared_ptr<plat::Object> info) {
    MUISmileyBaseCollectionViewCell::showInfo(std::move(info));
    const auto emotion = std::dynamic_pointer_cast<MUISmileyEmotionInfo>(info_);
    sysImageView_->setImage(emotion ? imageFromFile(thumbnailLocalPath(*emotion)) : nullptr);
}

void MUISmileyCommonCollectionViewCell::customSubviews() {
    MUISmileyBaseCollectionViewCell::customSubviews();
    smileyImageView_ = constrained<plat::ImageView>();
    smileyImageView_->layer().setCornerRadius(4);
    containView_->addSubview(smileyImageView_);
    const auto font = plat::Font::systemFontOfSize(13);
    smileyTitlelabel_ = constrained<plat::Label>();
    smileyTitlelabel_->setFont(font);
    smileyTitlelabel_->setTextAlignment(plat::TextAlignment::Center);
    smileyTitlelabel_->setTextColor(mui_smileySkinColor("color_2"));
    containView_->addSubview(smileyTitlelabel_);
    ConstraintBuilder(smileyImageView_)
        .size({42, 42})
        .equal(LayoutAttribute::Top, containView_, 9)
        .equal(LayoutAttribute::CenterX, containView_)
        .activate();
    ConstraintBuilder(smileyTitlelabel_)
        .equal(LayoutAttribute::Top, smileyImageView_, LayoutAttribute::Bottom)
        .equal(LayoutAttribute::Width, containView_)
        .equal(LayoutAttribute::CenterX, containView_)
        .height(font.pointSize() + 12)
        .activate();
    ConstraintBuilder(maskView_).size({50, 50}).center(smileyImageView_).activate();
}

void MUISmileyCommonCollectionViewCell::showInfo(std::shared_ptr<plat::Object> info) {
    MUISmileyBaseCollectionViewCell::showInfo(std::move(info));
    plat::cancelCurrentImageLoad(*smileyImageView_);
    if (std::dynamic_pointer_cast<MUISmileyEmotionCollectInfo>(info_)) {
        setCellStateHighLighted(false);
        smileyTitlelabel_->setText({});
    } else if (const auto emotion = std::dynamic_pointer_cast<MUISmileyEmotionInfo>(info_)) {
        if (const auto path = thumbnailLocalPath(*emotion)) {
            smileyImageView_->setImage(plat::Image::imageWithContentsOfFile(*path));
        } else {
            smileyImageView_->setImage(nullptr);
            plat::setImageWithURL(*smileyImageView_, thumbnailUrl(*emotion));
        }
        const auto tip = emotion->tip() ? emotion->tip()->tipString() : std::nullopt;
        smileyTitlelabel_->setText(tip.value_or(std::string()));
    } else {
        smileyImageView_->setImage(nullptr);
        smileyTitlelabel_->setText({});
    }
}

void MUISmileyCommonCollectionViewCell::setCellStateHighLighted(bool highlighted) {
    if (std::dynamic_pointer_cast<MUISmileyEmotionCollectInfo>(info_)) {
        maskView_->setHidden(true);
        smileyImageView_->setImage(mui_smileyBundleImage(highlighted ? kAddPressed : kAddNormal));
        return;
    }
    MUISmileyBaseCollectionViewCell::setCellStateHighLighted(highlighted);
}

MUISmileyNoReCentCollectionViewCell::~MUISmileyNoReCentCollectionViewCell() {
    if (observer_) MUPI18nManager::sharedManager()->removeHandler(observer_);
}

void MUISmileyNoReCentCollectionViewCell::customSubviews() {
    MUISmileyBaseCollectionViewCell::customSubviews();
    label_ = constrained<plat::Label>();
    label_->setTextAlignment(plat::TextAlignment::Center);
    label_->setFont(plat::Font::boldSystemFontOfSize(18));
    label_->setTextColor(plat::Color::gray());
    label_->setBackgroundColor(plat::Color::clear());
    label_->setText(WFMI18n::localizedStringWithKey("NO_Recent_Emoticon", MUISmileyResourceBundle()));
    containView_->addSubview(label_);
    ConstraintBuilder(label_).edges(containView_).activate();
    observer_ = std::make_shared<LanguageObserver>(label_);
    MUPI18nManager::sharedManager()->addHandler(observer_);
}

void MUISmileyNoReCentCollectionViewCell::LanguageObserver::i18nDidChanged(std::int64_t) {
    if (const auto label = label_.lock()) {
        label->setText(WFMI18n::localizedStringWithKey("NO_Recent_Emoticon", MUISmileyResourceBundle()));
    }
}

// Tab cell --------------------------------------------------------------------------------------

void MUIGroupTabCollectionViewCell::registerIn(plat::CollectionView& view) {
    view.registerCellClass(
        [](const std::string& id) {
            auto cell = std::make_shared<MUIGroupTabCollectionViewCell>(id);
            cell->customSubviews();
            return cell;
        },
        reusedIdentifier());
}

std::shared_ptr<MUIGroupTabCollectionViewCell> MUIGroupTabCollectionViewCell::cellWithCollectionView(
    plat::CollectionView& view, plat::IndexPath indexPath) {
    return std::dynamic_pointer_cast<MUIGroupTabCollectionViewCell>(
        view.dequeueReusableCellWithReuseIdentifier(reusedIdentifier(), indexPath));
}

void MUIGroupTabCollectionViewCell::customSubviews() {
    containView_ = makeContainer(*this);
    tabImageView_ = constrained<plat::ImageView>();
    tabImageView_->setContentMode(plat::ContentMode::Center);
    divideImageView_ = constrained<plat::View>();
    divideImageView_->setBackgroundColor(mui_smileySkinColor("color_9"));
    containView_->addSubview(tabImageView_);
    containView_->addSubview(divideImageView_);
    ConstraintBuilder(divideImageView_)
        .equal(LayoutAttribute::Top, containView_)
        .equal(LayoutAttribute::Bottom, containView_)
        .equal(LayoutAttribute::Right, containView_)
        .width(0.5)
        .activate();
    ConstraintBuilder(tabImageView_)
        .equal(LayoutAttribute::Top, containView_)
        .equal(LayoutAttribute::Left, containView_)
        .equal(LayoutAttribute::Bottom, containView_)
        .equal(LayoutAttribute::Right, divideImageView_, LayoutAttribute::Left)
        .activate();
}

void MUIGroupTabCollectionViewCell::setChecked(bool checked) {
    containView_->setBackgroundColor(mui_smileySkinColor(checked ? "color_10" : "color_7"));
}

void MUIGroupTabCollectionViewCell::setInfo(std::shared_ptr<plat::Object> info) {
    info_ = std::move(info);
    if (const auto group = std::dynamic_pointer_cast<MUISmileyGroupInfo>(info_)) {
        auto image = imageFromFile(selectedImgPath(*group));
        // Else the application bundle's picture of that name; the panel's own tab pictures live in the
        // emoticon bundle inside it.
        if (!image) image = plat::Image::imageNamed(group->selectedImg());
        if (!image) image = Smiley_AppearanceManager::imageNamed(group->selectedImg());
        const auto& id = group->groupId();
        const bool builtIn = id == "localEmoji" || id == "sys" || id == "localRecent" || id == "CollectGroupId";
        if (image && !builtIn) image = mup_reSizeImage(image, {26, 26});
        tabImageView_->setImage(image);
    } else if (const auto setting = std::dynamic_pointer_cast<MUISmileyGroupSettingInfo>(info_)) {
        if (setting->type() == 0 || setting->type() == 1) {
            tabImageView_->setImage(Smiley_AppearanceManager::imageNamed(setting->path()));
        }
    }
}

// Send button -----------------------------------------------------------------------------------

SmileySendButton::SmileySendButton() : plat::Button(plat::ButtonType::Custom) {}

void SmileySendButton::setEnabled(bool enabled) {
    plat::Button::setEnabled(enabled);
    if (enabled) {
        setBackgroundColor(mui_smileySkinColor("color_14"));
        layer().setBorderWidth(0);
    } else {
        setBackgroundColor(mui_smileySkinColor("color_7"));
        layer().setBorderWidth(0.5);
        layer().setBorderColor(mui_smileySkinColor("color_5"));
    }
}

void SmileySendButton::setHighlighted(bool highlighted) {
    plat::Button::setHighlighted(highlighted);
    if (!maskView_ && highlighted) {
        maskView_ = constrained<plat::View>();
        maskView_->setBackgroundColor(mui_colorWithHexString("000000", 0.25));
        maskView_->setUserInteractionEnabled(false);
        setClipsToBounds(true);
        addSubview(maskView_);
        ConstraintBuilder(maskView_).edges(std::static_pointer_cast<plat::View>(shared_from_this())).activate();
    }
    if (maskView_) maskView_->setHidden(!highlighted);
}
