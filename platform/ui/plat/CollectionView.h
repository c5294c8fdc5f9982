#pragma once
// A grid of items in sections over a scroll view, placed by a layout (the
// flow layout by default). Cells and supplementary views come from
// registered classes, are asked for only while visible and are reused by
// identifier. Selection with should/did callbacks.

#include "plat/CollectionViewLayout.h"
#include "plat/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plat {

class CollectionView;

class CollectionReusableView : public View {
public:
    explicit CollectionReusableView(std::string reuseIdentifier = {}) : reuseIdentifier_(std::move(reuseIdentifier)) {}
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

private:
    std::string reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(std::string reuseIdentifier = {});
    View& contentView() const { return *contentView_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual long numberOfSectionsInCollectionView(CollectionView& cv) { return 1; }
    virtual long collectionViewNumberOfItemsInSection(CollectionView& cv, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv,
                                                                                     IndexPath ip) = 0;
    virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
        CollectionView& cv, const std::string& kind, IndexPath ip) {
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool collectionViewShouldHighlightItemAtIndexPath(CollectionView& cv, IndexPath ip) { return true; }
    virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView& cv, IndexPath ip) { return true; }
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView& cv, IndexPath ip) {}
    virtual bool collectionViewShouldDeselectItemAtIndexPath(CollectionView& cv, IndexPath ip) { return true; }
    virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView& cv, IndexPath ip) {}
    virtual void collectionViewWillDisplayCell(CollectionView& cv, CollectionViewCell& cell, IndexPath ip) {}
    virtual void collectionViewDidEndDisplayingCell(CollectionView& cv, CollectionViewCell& cell, IndexPath ip) {}
};

/// Per-item and per-section answers for the flow layout; nothing means the layout's own value.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual std::optional<Size> collectionViewSizeForItemAtIndexPath(CollectionView& cv, IndexPath ip) {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> collectionViewInsetForSectionAtIndex(CollectionView& cv, long section) {
        return std::nullopt;
    }
    virtual std::optional<double> collectionViewMinimumLineSpacingForSectionAtIndex(CollectionView& cv, long section) {
        return std::nullopt;
    }
    virtual std::optional<double> collectionViewMinimumInteritemSpacingForSectionAtIndex(CollectionView& cv,
                                                                                         long section) {
        return std::nullopt;
    }
    virtual std::optional<Size> collectionViewReferenceSizeForHeaderInSection(CollectionView& cv, long section) {
        return std::nullopt;
    }
    virtual std::optional<Size> collectionViewReferenceSizeForFooterInSection(CollectionView& cv, long section) {
        return std::nullopt;
    }
};

enum class CollectionViewScrollPosition {
    None = 0,
    Top = 1,
    CenteredVertically = 2,
    Bottom = 4,
    Left = 8,
    CenteredHorizontally = 16,
    Right = 32
};

class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& reuseIdentifier)>;
    using SupplementaryFactory =
        std::function<std::shared_ptr<CollectionReusableView>(const std::string& reuseIdentifier)>;

    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);

    std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<CollectionViewDataSource>& ds) { dataSource_ = ds; }
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return delegate_.lock(); }
    /// Also the scroll view's delegate; a flow-layout delegate answers the flow layout too.
    void setDelegate(const std::shared_ptr<CollectionViewDelegate>& d);
    std::shared_ptr<CollectionViewDelegateFlowLayout> flowDelegate() const {
        return std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(delegate_.lock());
    }

    void registerCellClass(CellFactory factory, const std::string& identifier);
    template <class T>
    void registerClass(const std::string& identifier) {
        registerCellClass([](const std::string& id) { return std::make_shared<T>(id); }, identifier);
    }
    void registerSupplementaryClass(SupplementaryFactory factory, const std::string& kind,
                                    const std::string& identifier);
    /// A queued cell or one of the registered class; null (and a log line) when nothing is registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                               IndexPath ip);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                   const std::string& identifier,
                                                                                   IndexPath ip);

    /// Asks for the sections and item counts and lays the content out at once.
    void reloadData();
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths) { reloadData(); }
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths) { reloadData(); }
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
    long numberOfSections() const { return static_cast<long>(counts_.size()); }
    long numberOfItemsInSection(long section) const;

    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(IndexPath ip);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForItemAtPoint(Point p) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath ip) const;
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind, IndexPath ip);

    void scrollToItemAtIndexPath(IndexPath ip, CollectionViewScrollPosition position, bool animated);
    void selectItemAtIndexPath(std::optional<IndexPath> ip, bool animated, CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(IndexPath ip, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }

    /// What a tap on an item does.
    void userSelectItemAtIndexPath(IndexPath ip);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;
    void boundsSizeDidChange(Size oldSize) override;

private:
    void prepare();
    void layoutVisible();
    void enqueue(const std::shared_ptr<CollectionViewCell>& cell);

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::vector<long> counts_;
    bool loaded_ = false;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementaryFactories_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> reuse_;
    std::map<std::pair<std::string, std::string>, std::vector<std::shared_ptr<CollectionReusableView>>>
        reuseSupplementary_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<CollectionReusableView>> visibleSupplementary_;
    std::set<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::optional<IndexPath> touched_;
};

}  // namespace plat
