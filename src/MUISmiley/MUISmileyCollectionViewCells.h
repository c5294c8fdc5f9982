#pragma once
// The views the emoticon panel lays out: the grid cells (empty slot, delete
// key, emoji, system-set picture, picture with its tip or the add-to-
// collection key, and the no-recent page), the tab cell, the send button and
// a cached look-up of the panel's chrome pictures.
//
// Main thread only, except Smiley_AppearanceManager::instance, which may be
// called from any thread.

#include <memory>
#include <string>

#include "MUPFoundation/MUPI18nManager.h"
#include "plat/Button.h"
#include "plat/CollectionView.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/MemoryCache.h"

namespace plat {
class Image;
}

// The add-to-collection key: always the first item of the collected set.
class MUISmileyEmotionCollectInfo : public plat::Object {
public:
    std::string className() const override { return "MUISmileyEmotionCollectInfo"; }
};

// Pictures of "MUISmileyBundle.bundle" in the application bundle, cached by path.
class Smiley_AppearanceManager : public plat::Object {
public:
    Smiley_AppearanceManager();
    std::string className() const override { return "Smiley_AppearanceManager"; }
    static std::shared_ptr<Smiley_AppearanceManager> instance();
    // The cached picture of "MUISmileyBundle.bundle/<name>"; none (and nothing cached) when missing.
    static std::shared_ptr<plat::Image> imageNamed(const std::string& name);
    plat::MemoryCache& imageCache() { return imageCache_; }
    // Bundle pictures looked up so far (a cache hit does not count).
    static std::size_t bundleLoadCount();

private:
    plat::MemoryCache imageCache_;
};

// The application bundle's picture "MUISmileyBundle.bundle/<name>", uncached by this layer.
std::shared_ptr<plat::Image> mui_smileyBundleImage(const std::string& name);

// The empty cell of a slot without item; the base of every grid cell.
class MUISmileyBaseCollectionViewCell : public plat::CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    std::string className() const override { return "MUISmileyBaseCollectionViewCell"; }
    static std::string reusedIdentifier() { return "MUISmileyBaseCollectionViewCell"; }
    // Makes a cell of this kind with its subviews (the collection view's factory).
    template <class Cell>
    static std::shared_ptr<plat::CollectionViewCell> make(const std::string& identifier) {
        auto cell = std::make_shared<Cell>(identifier);
        cell->customSubviews();
        cell->maskView_->setHidden(true);
        return cell;
    }
    template <class Cell>
    static void registerIn(plat::CollectionView& view) {
        view.registerCellClass([](const std::string& id) { return make<Cell>(id); }, Cell::reusedIdentifier());
    }
    // A reusable cell of class `Cell` at the index path.
    template <class Cell>
    static std::shared_ptr<Cell> cellWithCollectionView(plat::CollectionView& view, plat::IndexPath indexPath) {
        return std::dynamic_pointer_cast<Cell>(
            view.dequeueReusableCellWithReuseIdentifier(Cell::reusedIdentifier(), indexPath));
    }

    virtual void customSubviews();
    virtual void showInfo(std::shared_ptr<plat::Object> info) { info_ = std::move(info); }
    virtual void setCellStateHighLighted(bool highlighted);
    // Touch-down highlights the cell, touch-up clears it unless the highlight is held (a previewed item).
    void setHighlighted(bool highlighted) override;
    void setHoldsHighlight(bool holds) { holdsHighlight_ = holds; }
    bool holdsHighlight() const { return holdsHighlight_; }

    const std::shared_ptr<plat::View>& containView() const { return containView_; }
    const std::shared_ptr<plat::Object>& info() const { return info_; }
    const std::shared_ptr<plat::View>& maskView() const { return maskView_; }

protected:
    std::shared_ptr<plat::View> containView_;
    std::shared_ptr<plat::Object> info_;
    std::shared_ptr<plat::View> maskView_;
    bool holdsHighlight_ = false;
};

class MUISmileyDelCollectionViewCell : public MUISmileyBaseCollectionViewCell {
public:
    using MUISmileyBaseCollectionViewCell::MUISmileyBaseCollectionViewCell;
    std::string className() const override { return "MUISmileyDelCollectionViewCell"; }
    static std::string reusedIdentifier() { return "MUISmileyDelCollectionViewCell"; }
    void customSubviews() override;
    void showInfo(std::shared_ptr<plat::Object> info) override;
    const std::shared_ptr<plat::ImageView>& delImageView() const { return delImageView_; }

private:
    std::shared_ptr<plat::ImageView> delImageView_;
};

class MUISmileyEmojiCollectionViewCell : public MUISmileyBaseCollectionViewCell {
public:
    using MUISmileyBaseCollectionViewCell::MUISmileyBaseCollectionViewCell;
    std::string className() const override { return "MUISmileyEmojiCollectionViewCell"; }
    static std::string reusedIdentifier() { return "MUISmileyEmojiCollectionViewCell"; }
    void customSubviews() override;
    void showInfo(std::shared_ptr<plat::Object> info) override;
    const std::shared_ptr<plat::Label>& emojLabel() const { return emojLabel_; }

private:
    std::shared_ptr<plat::Label> emojLabel_;
};

class MUISmileySysCollectionViewCell : public MUISmileyBaseCollectionViewCell {
public:
    using MUISmileyBaseCollectionViewCell::MUISmileyBaseCollectionViewCell;
    std::string className() const override { return "MUISmileySysCollectionViewCell"; }
    static std::string reusedIdentifier() { return "MUISmileySysCollectionViewCell"; }
    void customSubviews() override;
    void showInfo(std::shared_ptr<plat::Object> info) override;
    const std::shared_ptr<plat::ImageView>& sysImageView() const { return sysImageView_; }

private:
    std::shared_ptr<plat::ImageView> sysImageView_;
};

class MUISmileyCommonCollectionViewCell : public MUISmileyBaseCollectionViewCell {
public:
    using MUISmileyBaseCollectionViewCell::MUISmileyBaseCollectionViewCell;
    std::string className() const override { return "MUISmileyCommonCollectionViewCell"; }
    static std::string reusedIdentifier() { return "MUISmileyCommonCollectionViewCell"; }
    void customSubviews() override;
    void showInfo(std::shared_ptr<plat::Object> info) override;
    void setCellStateHighLighted(bool highlighted) override;
    const std::shared_ptr<plat::ImageView>& smileyImageView() const { return smileyImageView_; }
    const std::shared_ptr<plat::Label>& smileyTitlelabel() const { return smileyTitlelabel_; }

private:
    std::shared_ptr<plat::ImageView> smileyImageView_;
    std::shared_ptr<plat::Label> smileyTitlelabel_;
};

class MUISmileyNoReCentCollectionViewCell : public MUISmileyBaseCollectionViewCell {
public:
    using MUISmileyBaseCollectionViewCell::MUISmileyBaseCollectionViewCell;
    ~MUISmileyNoReCentCollectionViewCell() override;
    std::string className() const override { return "MUISmileyNoReCentCollectionViewCell"; }
    static std::string reusedIdentifier() { return "MUISmileyNoReCentCollectionViewCell"; }
    void customSubviews() override;
    const std::shared_ptr<plat::Label>& label() const { return label_; }

private:
    // The language observer: sets the label's text again after a change.
    class LanguageObserver : public MUPI18nChangeHandleDelegate {
    public:
        explicit LanguageObserver(std::weak_ptr<plat::Label> label) : label_(std::move(label)) {}
        void i18nDidChanged(std::int64_t languageType) override;

    private:
        std::weak_ptr<plat::Label> label_;
    };
    std::shared_ptr<plat::Label> label_;
    std::shared_ptr<LanguageObserver> observer_;
};

// A tab of the panel's tab bar: a group's or a setting item's picture.
class MUIGroupTabCollectionViewCell : public plat::CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    std::string className() const override { return "MUIGroupTabCollectionViewCell"; }
    static std::string reusedIdentifier() { return "MUIGroupTabCollectionViewCell"; }
    static void registerIn(plat::CollectionView& view);
    static std::shared_ptr<MUIGroupTabCollectionViewCell> cellWithCollectionView(plat::CollectionView& view,
                                                                                 plat::IndexPath indexPath);
    void customSubviews();
    void setChecked(bool checked);
    void setInfo(std::shared_ptr<plat::Object> info);
    // The platform's selected state has no look of its own here.
    void setSelected(bool) override {}

    const std::shared_ptr<plat::Object>& info() const { return info_; }
    const std::shared_ptr<plat::ImageView>& tabImageView() const { return tabImageView_; }
    const std::shared_ptr<plat::View>& containView() const { return containView_; }
    const std::shared_ptr<plat::View>& divideImageView() const { return divideImageView_; }

private:
    std::shared_ptr<plat::Object> info_;
    std::shared_ptr<plat::ImageView> tabImageView_;
    std::shared_ptr<plat::View> containView_;
    std::shared_ptr<plat::View> divideImageView_;
};

// The panel's send button: skin looks for enabled and disabled, a dark overlay while pressed.
class SmileySendButton : public plat::Button {
public:
    SmileySendButton();
    std::string className() const override { return "SmileySendButton"; }
    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    // The pressed-state overlay; null until first pressed.
    const std::shared_ptr<plat::View>& maskView() const { return maskView_; }

private:
    std::shared_ptr<plat::View> maskView_;
};
