#include "plat/CollectionViewLayout.h"

#include "plat/CollectionView.h"

#include <algorithm>

namespace plat {

void CollectionViewLayout::invalidateLayout() {
    if (collectionView_) collectionView_->setNeedsLayout();
}

namespace {

/// Helpers that read one axis or the other, so one algorithm serves both directions.
struct Axes {
    bool vertical;
    double main(Size s) const { return vertical ? s.height : s.width; }
    double cross(Size s) const { return vertical ? s.width : s.height; }
    Rect rect(double mainPos, double crossPos, double mainLen, double crossLen) const {
        return vertical ? Rect(crossPos, mainPos, crossLen, mainLen) : Rect(mainPos, crossPos, mainLen, crossLen);
    }
    double mainBefore(const EdgeInsets& e) const { return vertical ? e.top : e.left; }
    double mainAfter(const EdgeInsets& e) const { return vertical ? e.bottom : e.right; }
    double crossBefore(const EdgeInsets& e) const { return vertical ? e.left : e.top; }
    double crossAfter(const EdgeInsets& e) const { return vertical ? e.right : e.bottom; }
};

}  // namespace

void CollectionViewFlowLayout::prepareLayout() {
    items_.clear();
    supplementary_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    if (!cv) return;
    const Axes ax{direction_ == CollectionViewScrollDirection::Vertical};
    const Size bounds = cv->bounds().size;
    preparedFor_ = bounds;
    auto fd = cv->flowDelegate();
    const double crossExtent = ax.cross(bounds);
    double pos = 0;  // along the scrolling axis
    for (long s = 0; s < cv->numberOfSections(); ++s) {
        const EdgeInsets inset =
            (fd ? fd->collectionViewInsetForSectionAtIndex(*cv, s) : std::nullopt).value_or(sectionInset_);
        const double lineSpacing =
            (fd ? fd->collectionViewMinimumLineSpacingForSectionAtIndex(*cv, s) : std::nullopt).value_or(lineSpacing_);
        const double itemSpacing =
            (fd ? fd->collectionViewMinimumInteritemSpacingForSectionAtIndex(*cv, s) : std::nullopt)
                .value_or(interitemSpacing_);
        const Size header =
            (fd ? fd->collectionViewReferenceSizeForHeaderInSection(*cv, s) : std::nullopt).value_or(headerSize_);
        const Size footer =
            (fd ? fd->collectionViewReferenceSizeForFooterInSection(*cv, s) : std::nullopt).value_or(footerSize_);
        // A header or footer band across the section at `pos`, when it has a length.
        const auto addSupplementary = [&](const auto& kind, Size size) {
            if (!(ax.main(size) > 0)) return;
            CollectionViewLayoutAttributes a;
            a.indexPath = IndexPath(s, 0);
            a.category = CollectionViewLayoutAttributes::Category::SupplementaryView;
            a.kind = kind;
            a.frame = ax.rect(pos, 0, ax.main(size), crossExtent);
            supplementary_[{a.kind, s}] = a;
            pos += ax.main(size);
        };
        addSupplementary(kCollectionElementKindSectionHeader, header);
        pos += ax.mainBefore(inset);
        const double available = crossExtent - ax.crossBefore(inset) - ax.crossAfter(inset);
        const long n = cv->numberOfItemsInSection(s);
        std::vector<Size> sizes(static_cast<size_t>(n));
        for (long i = 0; i < n; ++i)
            sizes[static_cast<size_t>(i)] =
                (fd ? fd->collectionViewSizeForItemAtIndexPath(*cv, IndexPath(s, i)) : std::nullopt)
                    .value_or(itemSize_);
        std::vector<CollectionViewLayoutAttributes> section(static_cast<size_t>(n));
        long i = 0;
        double lastSpacing = itemSpacing;
        bool firstLine = true;
        while (i < n) {
            // Fill a line with as many items as fit (at least one).
            long end = i;
            double used = 0;
            while (end < n) {
                const double len = ax.cross(sizes[static_cast<size_t>(end)]);
                const double next = used + (end > i ? itemSpacing : 0) + len;
                if (end > i && next > available + 1e-9) break;
                used = next;
                ++end;
            }
            const long count = end - i;
            double sum = 0, lineLen = 0;
            for (long k = i; k < end; ++k) {
                sum += ax.cross(sizes[static_cast<size_t>(k)]);
                lineLen = std::max(lineLen, ax.main(sizes[static_cast<size_t>(k)]));
            }
            // Full lines spread their spare room between items; the last line keeps the previous spacing.
            double spacing = itemSpacing;
            if (count > 1 && end < n) {
                spacing = (available - sum) / static_cast<double>(count - 1);
                lastSpacing = spacing;
            } else if (count > 1) {
                spacing = std::min(lastSpacing, (available - sum) / static_cast<double>(count - 1));
                spacing = std::max(spacing, itemSpacing);
            }
            if (!firstLine) pos += lineSpacing;
            firstLine = false;
            double c = ax.crossBefore(inset);
            for (long k = i; k < end; ++k) {
                const Size sz = sizes[static_cast<size_t>(k)];
                auto& a = section[static_cast<size_t>(k)];
                a.indexPath = IndexPath(s, k);
                a.frame = ax.rect(pos + (lineLen - ax.main(sz)) / 2, c, ax.main(sz), ax.cross(sz));
                c += ax.cross(sz) + spacing;
            }
            pos += lineLen;
            i = end;
        }
        pos += ax.mainAfter(inset);
        items_.push_back(std::move(section));
        addSupplementary(kCollectionElementKindSectionFooter, footer);
    }
    contentSize_ = ax.vertical ? Size(crossExtent, pos) : Size(pos, crossExtent);
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const {
    std::vector<CollectionViewLayoutAttributes> out;
    for (const auto& section : items_)
        for (const auto& a : section)
            if (a.frame.intersects(rect) && a.frame.size.width > 0 && a.frame.size.height > 0) out.push_back(a);
    for (const auto& [key, a] : supplementary_)
        if (a.frame.intersects(rect)) out.push_back(a);
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    IndexPath ip) const {
    if (ip.section < 0 || ip.section >= static_cast<long>(items_.size())) return std::nullopt;
    const auto& section = items_[static_cast<size_t>(ip.section)];
    if (ip.row < 0 || ip.row >= static_cast<long>(section.size())) return std::nullopt;
    return section[static_cast<size_t>(ip.row)];
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, IndexPath ip) const {
    auto it = supplementary_.find({kind, ip.section});
    if (it == supplementary_.end()) return std::nullopt;
    return it->second;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
    const bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
    return vertical ? newBounds.size.width != preparedFor_.width : newBounds.size.height != preparedFor_.height;
}

}  // namespace plat
