#include "plat/CollectionView.h"

#include <algorithm>
#include <cstdio>

#include "plat/CellBackground.h"

namespace plat {

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& a) {
    setFrame(a.frame);
    setAlpha(a.alpha);
    setHidden(a.hidden);
    layer().setZPosition(static_cast<double>(a.zIndex));
}

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier)
    : CollectionReusableView(std::move(reuseIdentifier)) {
    contentView_ = std::make_shared<View>();
    addSubview(contentView_);
}

void CollectionViewCell::setSelected(bool s) {
    selected_ = s;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::setHighlighted(bool h) {
    highlighted_ = h;
    setSelected(selected_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> v) {
    replaceCellBackground(*this, backgroundView_, std::move(v), 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    replaceCellBackground(*this, selectedBackgroundView_, std::move(v), backgroundView_ ? 1 : 0);
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    setNeedsLayout();
}

void CollectionViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
    const Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout) : ScrollView(frame) {
    setCollectionViewLayout(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>());
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    if (layout_) layout_->setCollectionView(nullptr);
    layout_ = std::move(layout);
    if (layout_) layout_->setCollectionView(this);
    if (loaded_) reloadData();
}

void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate>& d) {
    delegate_ = d;
    ScrollView::setDelegate(d);
}

void CollectionView::registerCellClass(CellFactory factory, const std::string& identifier) {
    cellFactories_[identifier] = std::move(factory);
}

void CollectionView::registerSupplementaryClass(SupplementaryFactory factory, const std::string& kind,
                                                const std::string& identifier) {
    supplementaryFactories_[{kind, identifier}] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, IndexPath) {
    auto& queue = reuse_[identifier];
    if (!queue.empty()) {
        auto cell = queue.back();
        queue.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto f = cellFactories_.find(identifier);
    if (f == cellFactories_.end()) {
        std::fprintf(stderr, "could not dequeue a cell with identifier %s: no class registered\n", identifier.c_str());
        return nullptr;
    }
    return f->second(identifier);
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, IndexPath) {
    auto& queue = reuseSupplementary_[{kind, identifier}];
    if (!queue.empty()) {
        auto v = queue.back();
        queue.pop_back();
        v->prepareForReuse();
        return v;
    }
    auto f = supplementaryFactories_.find({kind, identifier});
    return f == supplementaryFactories_.end() ? nullptr : f->second(identifier);
}

void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell) {
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reuse_[cell->reuseIdentifier()].push_back(cell);
}

long CollectionView::numberOfItemsInSection(long section) const {
    return section >= 0 && section < numberOfSections() ? counts_[static_cast<size_t>(section)] : 0;
}

void CollectionView::prepare() {
    auto ds = dataSource();
    counts_.clear();
    const long n = ds ? std::max(0L, ds->numberOfSectionsInCollectionView(*this)) : 0;
    for (long s = 0; s < n; ++s) counts_.push_back(std::max(0L, ds->collectionViewNumberOfItemsInSection(*this, s)));
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::reloadData() {
    auto d = collectionDelegate();
    for (auto& [ip, cell] : visible_) {
        if (d) d->collectionViewDidEndDisplayingCell(*this, *cell, ip);
        enqueue(cell);
    }
    visible_.clear();
    for (auto& [key, v] : visibleSupplementary_) {
        v->removeFromSuperview();
        if (!v->reuseIdentifier().empty()) reuseSupplementary_[{key.first, v->reuseIdentifier()}].push_back(v);
    }
    visibleSupplementary_.clear();
    selected_.clear();
    prepare();
    loaded_ = true;
    setNeedsLayout();
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    for (auto& ip : paths) {
        auto it = visible_.find(ip);
        if (it == visible_.end()) continue;
        enqueue(it->second);
        visible_.erase(it);
    }
    prepare();
    setNeedsLayout();
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    if (updates) updates();
    reloadData();
    if (completion) completion(true);
}

void CollectionView::layoutVisible() {
    if (!loaded_ || !layout_) return;
    auto keep = shared_from_this();
    auto ds = dataSource();
    auto d = collectionDelegate();
    const auto attrs = layout_->layoutAttributesForElementsInRect(bounds());
    std::set<IndexPath> wantedItems;
    std::set<std::pair<std::string, IndexPath>> wantedSupplementary;
    for (const auto& a : attrs) {
        if (a.category == CollectionViewLayoutAttributes::Category::Cell)
            wantedItems.insert(a.indexPath);
        else
            wantedSupplementary.insert({a.kind, a.indexPath});
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wantedItems.count(it->first)) {
            auto cell = it->second;
            const IndexPath ip = it->first;
            it = visible_.erase(it);
            if (d) d->collectionViewDidEndDisplayingCell(*this, *cell, ip);
            enqueue(cell);
        } else {
            ++it;
        }
    }
    for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
        if (!wantedSupplementary.count(it->first)) {
            auto v = it->second;
            const std::string kind = it->first.first;
            it = visibleSupplementary_.erase(it);
            v->removeFromSuperview();
            if (!v->reuseIdentifier().empty()) reuseSupplementary_[{kind, v->reuseIdentifier()}].push_back(v);
        } else {
            ++it;
        }
    }
    if (!ds) return;
    for (const auto& a : attrs) {
        if (a.category == CollectionViewLayoutAttributes::Category::Cell) {
            auto it = visible_.find(a.indexPath);
            if (it != visible_.end()) {
                it->second->applyLayoutAttributes(a);
                continue;
            }
            auto cell = ds->collectionViewCellForItemAtIndexPath(*this, a.indexPath);
            if (!cell) continue;
            visible_[a.indexPath] = cell;
            cell->applyLayoutAttributes(a);
            cell->setSelected(selected_.count(a.indexPath) > 0);
            insertSubview(cell, 0);
            cell->layoutIfNeeded();
            if (d) d->collectionViewWillDisplayCell(*this, *cell, a.indexPath);
        } else {
            const auto key = std::make_pair(a.kind, a.indexPath);
            auto it = visibleSupplementary_.find(key);
            if (it != visibleSupplementary_.end()) {
                it->second->applyLayoutAttributes(a);
                continue;
            }
            auto v = ds->collectionViewViewForSupplementaryElementOfKind(*this, a.kind, a.indexPath);
            if (!v) continue;
            visibleSupplementary_[key] = v;
            v->applyLayoutAttributes(a);
            addSubview(v);
        }
    }
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    layoutVisible();
}

void CollectionView::contentOffsetDidChange() { layoutVisible(); }

void CollectionView::boundsSizeDidChange(Size oldSize) {
    ScrollView::boundsSizeDidChange(oldSize);
    if (loaded_ && layout_ && layout_->shouldInvalidateLayoutForBoundsChange(bounds())) {
        layout_->prepareLayout();
        setContentSize(layout_->collectionViewContentSize());
    }
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(IndexPath ip) {
    layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (auto& [ip, c] : visible_) out.push_back(c);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [ip, c] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) const {
    if (!layout_) return std::nullopt;
    for (const auto& a : layout_->layoutAttributesForElementsInRect(Rect(p.x - 0.5, p.y - 0.5, 1, 1)))
        if (a.category == CollectionViewLayoutAttributes::Category::Cell && a.frame.contains(p)) return a.indexPath;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    for (auto& [ip, c] : visible_)
        if (c.get() == cell) return ip;
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(IndexPath ip) const {
    return layout_ ? layout_->layoutAttributesForItemAtIndexPath(ip) : std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const std::string& kind,
                                                                                        IndexPath ip) {
    layoutIfNeeded();
    auto it = visibleSupplementary_.find({kind, IndexPath(ip.section, 0)});
    return it == visibleSupplementary_.end() ? nullptr : it->second;
}

void CollectionView::scrollToItemAtIndexPath(IndexPath ip, CollectionViewScrollPosition position, bool animated) {
    auto a = layoutAttributesForItemAtIndexPath(ip);
    if (!a) return;
    const Rect r = a->frame, b = bounds();
    Point o = b.origin;
    switch (position) {
        case CollectionViewScrollPosition::Top: o.y = r.minY() - contentInset().top; break;
        case CollectionViewScrollPosition::CenteredVertically: o.y = r.midY() - b.size.height / 2; break;
        case CollectionViewScrollPosition::Bottom: o.y = r.maxY() - b.size.height + contentInset().bottom; break;
        case CollectionViewScrollPosition::Left: o.x = r.minX() - contentInset().left; break;
        case CollectionViewScrollPosition::CenteredHorizontally: o.x = r.midX() - b.size.width / 2; break;
        case CollectionViewScrollPosition::Right: o.x = r.maxX() - b.size.width + contentInset().right; break;
        case CollectionViewScrollPosition::None: scrollRectToVisible(r, animated); return;
    }
    const Point mn = minimumContentOffset(), mx = maximumContentOffset();
    setContentOffset(Point(std::clamp(o.x, mn.x, mx.x), std::clamp(o.y, mn.y, mx.y)), animated);
}

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> ip, bool animated,
                                           CollectionViewScrollPosition position) {
    if (!allowsMultipleSelection_) {
        for (auto& s : selected_)
            if (auto c = visible_.find(s); c != visible_.end()) c->second->setSelected(false);
        selected_.clear();
    }
    if (!ip || ip->row >= numberOfItemsInSection(ip->section)) return;
    selected_.insert(*ip);
    if (auto c = visible_.find(*ip); c != visible_.end()) c->second->setSelected(true);
    if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(*ip, position, animated);
}

void CollectionView::deselectItemAtIndexPath(IndexPath ip, bool) {
    selected_.erase(ip);
    if (auto c = visible_.find(ip); c != visible_.end()) c->second->setSelected(false);
}

void CollectionView::userSelectItemAtIndexPath(IndexPath ip) {
    if (!allowsSelection_ || ip.row >= numberOfItemsInSection(ip.section)) return;
    auto keep = shared_from_this();
    auto d = collectionDelegate();
    if (selected_.count(ip)) {
        if (!allowsMultipleSelection_) return;
        if (d && !d->collectionViewShouldDeselectItemAtIndexPath(*this, ip)) return;
        deselectItemAtIndexPath(ip, false);
        if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, ip);
        return;
    }
    if (d && !d->collectionViewShouldSelectItemAtIndexPath(*this, ip)) return;
    if (!allowsMultipleSelection_) {
        for (auto prev : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            deselectItemAtIndexPath(prev, false);
            if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, prev);
        }
    }
    selected_.insert(ip);
    if (auto c = visible_.find(ip); c != visible_.end()) c->second->setSelected(true);
    if (d) d->collectionViewDidSelectItemAtIndexPath(*this, ip);
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    touched_ = indexPathForItemAtPoint(touches.front()->locationInView(this));
    if (!touched_) return;
    if (auto d = collectionDelegate(); d && !d->collectionViewShouldHighlightItemAtIndexPath(*this, *touched_)) {
        touched_.reset();
        return;
    }
    if (auto c = visible_.find(*touched_); c != visible_.end()) c->second->setHighlighted(true);
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event&) {
    if (!touched_) return;
    const IndexPath ip = *touched_;
    touched_.reset();
    if (auto c = visible_.find(ip); c != visible_.end()) c->second->setHighlighted(false);
    if (!touches.empty() && indexPathForItemAtPoint(touches.front()->locationInView(this)) == ip)
        userSelectItemAtIndexPath(ip);
}

void CollectionView::touchesCancelled(const TouchSet&, const Event&) {
    if (touched_)
        if (auto c = visible_.find(*touched_); c != visible_.end()) c->second->setHighlighted(false);
    touched_.reset();
}

}  // namespace plat
