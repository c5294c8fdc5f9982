#pragma once
// Layouts of a collection view: where each item and supplementary view
// (section headers and footers) goes, and the content size. The flow layout
// lines items up in rows (vertical scrolling) or columns (horizontal) with
// item sizes, spacings and section insets from its properties or from the
// collection view's delegate; custom layouts (a masonry grid) subclass the
// base and answer the same questions.

#include "plat/Geometry.h"
#include "plat/IndexPath.h"
#include "plat/Object.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class CollectionView;

inline constexpr const char* kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

struct CollectionViewLayoutAttributes {
    enum class Category { Cell, SupplementaryView };
    IndexPath indexPath;
    Category category = Category::Cell;
    std::string kind;  ///< the supplementary kind; empty for cells
    Rect frame;
    double alpha = 1;
    long zIndex = 0;
    bool hidden = false;
};

class CollectionViewLayout : public Object {
public:
    /// The collection view using this layout (null before it is set on one).
    CollectionView* collectionView() const { return collectionView_; }
    /// Computes what the questions below answer; called on reload and invalidation.
    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const = 0;
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath ip) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, IndexPath ip) const {
        return std::nullopt;
    }
    /// Whether a change of the visible rectangle needs a new layout (a width change in a flow layout).
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const { return false; }
    /// Asks the collection view for a new layout pass.
    void invalidateLayout();

    void setCollectionView(CollectionView* cv) { collectionView_ = cv; }

private:
    CollectionView* collectionView_ = nullptr;
};

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size s) { itemSize_ = s; }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double s) { lineSpacing_ = s; }
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double s) { interitemSpacing_ = s; }
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets e) { sectionInset_ = e; }
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size s) { headerSize_ = s; }
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size s) { footerSize_ = s; }
    CollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CollectionViewScrollDirection d) { direction_ = d; }

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath ip) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, IndexPath ip) const override;
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const override;

private:
    Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    EdgeInsets sectionInset_;
    Size headerSize_;
    Size footerSize_;
    CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;

    Size contentSize_;
    Size preparedFor_;
    std::vector<std::vector<CollectionViewLayoutAttributes>> items_;  // by section
    std::map<std::pair<std::string, long>, CollectionViewLayoutAttributes> supplementary_;
};

}  // namespace plat
