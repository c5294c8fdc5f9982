#include "plat/TableView.h"

#include "plat/GraphicsContext.h"
#include "plat/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plat {

namespace {

constexpr double kGroupedHeader = 18;
constexpr double kGroupedTitledHeader = 38;
constexpr double kIndexBarWidth = 15;
constexpr double kIndexEntryHeight = 16;
const char* const kTitleHeaderIdentifier = "plat.table.titleHeader";

}  // namespace

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      headerHeight_(style == TableViewStyle::Plain ? 22 : kGroupedTitledHeader),
      footerHeight_(style == TableViewStyle::Plain ? 22 : kGroupedHeader) {
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white() : Color::groupTableViewBackground());
    setAlwaysBounceVertical(true);
    deleteSwipe_ = std::make_shared<SwipeGestureRecognizer>([](GestureRecognizer& g) {
        auto* table = dynamic_cast<TableView*>(g.view());
        if (!table) return;
        if (auto ip = table->indexPathForRowAtPoint(g.locationInView(table))) table->userSwipeToDelete(*ip);
    });
    deleteSwipe_->setDirection(SwipeGestureRecognizer::Left);
    deleteSwipe_->setName("tableDeleteSwipe");
    addGestureRecognizer(deleteSwipe_);
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& d) {
    delegate_ = d;
    ScrollView::setDelegate(d);
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    separatorStyle_ = s;
    setNeedsLayout();
}

void TableView::setSeparatorColor(const Color& c) {
    separatorColor_ = c;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(v);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    if (loaded_) computeGeometry();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(v);
    if (tableFooterView_) addSubview(tableFooterView_);
    if (loaded_) computeGeometry();
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// ---- Geometry ---------------------------------------------------------------------

void TableView::computeGeometry() {
    auto ds = dataSource();
    auto d = tableDelegate();
    const long n = ds ? std::max(0L, ds->numberOfSectionsInTableView(*this)) : 0;
    std::vector<Section> sections(static_cast<size_t>(n));
    double y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
    const bool plain = style_ == TableViewStyle::Plain;
    for (long s = 0; s < n; ++s) {
        Section& sec = sections[static_cast<size_t>(s)];
        sec.top = y;
        const long rows = std::max(0L, ds->tableViewNumberOfRowsInSection(*this, s));
        sec.headerTitle = ds->tableViewTitleForHeaderInSection(*this, s);
        sec.footerTitle = ds->tableViewTitleForFooterInSection(*this, s);
        if (d) sec.headerView = d->tableViewViewForHeaderInSection(*this, s);
        if (d) sec.footerView = d->tableViewViewForFooterInSection(*this, s);
        std::optional<double> h = d ? d->tableViewHeightForHeaderInSection(*this, s) : std::nullopt;
        if (h) {
            sec.header = std::max(0.0, *h);
        } else if (plain) {
            sec.header = (sec.headerTitle || sec.headerView) ? headerHeight_ : 0;
        } else {
            sec.header = sec.headerTitle ? headerHeight_ : kGroupedHeader;
        }
        std::optional<double> f = d ? d->tableViewHeightForFooterInSection(*this, s) : std::nullopt;
        if (f) {
            sec.footer = std::max(0.0, *f);
        } else if (plain) {
            sec.footer = (sec.footerTitle || sec.footerView) ? footerHeight_ : 0;
        } else {
            sec.footer = sec.footerTitle ? kGroupedTitledHeader : footerHeight_;
        }
        sec.rowTops.resize(static_cast<size_t>(rows) + 1);
        sec.rowTops[0] = 0;
        for (long r = 0; r < rows; ++r) {
            std::optional<double> rh = d ? d->tableViewHeightForRowAtIndexPath(*this, IndexPath(s, r)) : std::nullopt;
            sec.rowTops[static_cast<size_t>(r) + 1] =
                sec.rowTops[static_cast<size_t>(r)] + std::max(0.0, rh.value_or(rowHeight_));
        }
        y += sec.height();
    }
    sections_ = std::move(sections);
    const double footer = tableFooterView_ ? tableFooterView_->frame().size.height : 0;
    setContentSize(Size(bounds().size.width, y + footer));
}

long TableView::numberOfRowsInSection(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<long>(sections_[static_cast<size_t>(section)].rowTops.size()) - 1;
}

Rect TableView::rectForSection(long section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return {0, s.top, bounds().size.width, s.height()};
}

Rect TableView::rectForHeaderInSection(long section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return {0, s.top, bounds().size.width, s.header};
}

Rect TableView::rectForFooterInSection(long section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return {0, s.top + s.header + s.rowTops.back(), bounds().size.width, s.footer};
}

Rect TableView::rectForRowAtIndexPath(IndexPath ip) const {
    if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return {};
    const Section& s = sections_[static_cast<size_t>(ip.section)];
    const size_t r = static_cast<size_t>(ip.row);
    return {0, s.top + s.header + s.rowTops[r], bounds().size.width, s.rowTops[r + 1] - s.rowTops[r]};
}

long TableView::sectionAt(double y) const {
    // The last section starting at or above y.
    auto it =
        std::upper_bound(sections_.begin(), sections_.end(), y, [](double v, const Section& s) { return v < s.top; });
    if (it == sections_.begin()) return sections_.empty() ? -1 : 0;
    return static_cast<long>(it - sections_.begin()) - 1;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    if (p.x < 0 || p.x >= bounds().size.width || sections_.empty()) return std::nullopt;
    const long s = sectionAt(p.y);
    if (s < 0) return std::nullopt;
    const Section& sec = sections_[static_cast<size_t>(s)];
    const double local = p.y - sec.top - sec.header;
    if (local < 0 || local >= sec.rowTops.back()) return std::nullopt;
    auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), local);
    return IndexPath(s, static_cast<long>(it - sec.rowTops.begin()) - 1);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& r) const {
    std::vector<IndexPath> out;
    if (sections_.empty() || r.isEmpty()) return out;
    const double y0 = r.minY(), y1 = r.maxY();
    for (long s = std::max(0L, sectionAt(y0)); s < numberOfSections(); ++s) {
        const Section& sec = sections_[static_cast<size_t>(s)];
        if (sec.top >= y1) break;
        const double base = sec.top + sec.header;
        // First row whose bottom lies below y0.
        auto it = std::upper_bound(sec.rowTops.begin() + 1, sec.rowTops.end(), y0 - base);
        for (size_t row = static_cast<size_t>(it - sec.rowTops.begin()) - 1; row + 1 < sec.rowTops.size(); ++row) {
            const double top = base + sec.rowTops[row], bottom = base + sec.rowTops[row + 1];
            if (top >= y1) break;
            if (bottom > top && bottom > y0) out.emplace_back(s, static_cast<long>(row));
        }
    }
    return out;
}

// ---- Data -------------------------------------------------------------------------

void TableView::clearVisible() {
    auto d = tableDelegate();
    for (auto& [ip, cell] : visible_) {
        if (d) d->tableViewDidEndDisplayingCell(*this, *cell, ip);
        enqueue(cell);
    }
    visible_.clear();
    for (auto& [key, v] : visibleHeaders_) v->removeFromSuperview();
    visibleHeaders_.clear();
}

void TableView::reloadData() {
    clearVisible();
    selected_.clear();
    computeGeometry();
    loaded_ = true;
    auto ds = dataSource();
    indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    rebuildIndexBar();
    const Point mx = maximumContentOffset();
    if (contentOffset().y > mx.y) setContentOffset(Point(contentOffset().x, mx.y));
    setNeedsLayout();
}

void TableView::reloadSections(const std::set<long>&, TableViewRowAnimation) {
    const auto keep = selected_;
    reloadData();
    for (auto& ip : keep)
        if (ip.row < numberOfRowsInSection(ip.section)) selected_.insert(ip);
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    for (auto& ip : paths) {
        auto it = visible_.find(ip);
        if (it == visible_.end()) continue;
        enqueue(it->second);
        visible_.erase(it);
    }
    computeGeometry();
    setNeedsLayout();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    std::set<IndexPath> moved;
    for (auto ip : selected_) {
        for (auto& p : paths)
            if (p.section == ip.section && p.row <= ip.row) ++ip.row;
        moved.insert(ip);
    }
    selected_ = std::move(moved);
    clearVisible();
    if (updateDepth_ == 0) computeGeometry();
    setNeedsLayout();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    std::set<IndexPath> moved;
    for (auto ip : selected_) {
        if (std::find(paths.begin(), paths.end(), ip) != paths.end()) continue;
        long shift = 0;
        for (auto& p : paths)
            if (p.section == ip.section && p.row < ip.row) ++shift;
        ip.row -= shift;
        moved.insert(ip);
    }
    selected_ = std::move(moved);
    clearVisible();
    if (updateDepth_ == 0) computeGeometry();
    setNeedsLayout();
}

void TableView::insertSections(const std::set<long>&, TableViewRowAnimation) {
    selected_.clear();
    clearVisible();
    if (updateDepth_ == 0) computeGeometry();
    setNeedsLayout();
}

void TableView::deleteSections(const std::set<long>& s, TableViewRowAnimation a) { insertSections(s, a); }

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0) {
        computeGeometry();
        setNeedsLayout();
    }
}

// ---- Cells --------------------------------------------------------------------------

void TableView::registerCellClass(CellFactory factory, const std::string& identifier) {
    cellFactories_[identifier] = std::move(factory);
}

void TableView::registerHeaderFooterClass(HeaderFooterFactory factory, const std::string& identifier) {
    headerFactories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reuse_.find(identifier);
    if (it != reuse_.end() && !it->second.empty()) {
        auto cell = it->second.back();
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    if (auto f = cellFactories_.find(identifier); f != cellFactories_.end()) return f->second(identifier);
    return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier, IndexPath) {
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        std::fprintf(stderr, "unable to dequeue a cell with identifier %s: no class registered\n", identifier.c_str());
    return cell;
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
    auto it = reuseHeaders_.find(identifier);
    if (it != reuseHeaders_.end() && !it->second.empty()) {
        auto v = it->second.back();
        it->second.pop_back();
        v->prepareForReuse();
        return v;
    }
    if (auto f = headerFactories_.find(identifier); f != headerFactories_.end()) return f->second(identifier);
    return nullptr;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reuse_[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::makeCell(IndexPath ip) {
    auto ds = dataSource();
    if (!ds) return nullptr;
    auto cell = ds->tableViewCellForRowAtIndexPath(*this, ip);
    if (!cell) std::fprintf(stderr, "table view data source returned no cell for %s\n", ip.description().c_str());
    return cell;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath ip) {
    layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto& [ip, c] : visible_)
        if (c.get() == cell) return ip;
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [ip, c] : visible_) out.push_back(c);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [ip, c] : visible_) out.push_back(ip);
    return out;
}

std::shared_ptr<View> TableView::headerViewForSection(long section) {
    layoutIfNeeded();
    auto it = visibleHeaders_.find({section, false});
    return it == visibleHeaders_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(long section) {
    layoutIfNeeded();
    auto it = visibleHeaders_.find({section, true});
    return it == visibleHeaders_.end() ? nullptr : it->second;
}

// ---- Layout -------------------------------------------------------------------------

void TableView::layoutTableHeaderFooter() {
    const double w = bounds().size.width;
    if (tableHeaderView_) {
        const Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame(Rect(0, 0, w, f.size.height));
    }
    if (tableFooterView_) {
        const Rect f = tableFooterView_->frame();
        const double y = sections_.empty() ? (tableHeaderView_ ? tableHeaderView_->frame().size.height : 0)
                                           : sections_.back().top + sections_.back().height();
        tableFooterView_->setFrame(Rect(0, y, w, f.size.height));
    }
}

void TableView::placeHeader(long section, bool footer, const Rect& vis) {
    Section& sec = sections_[static_cast<size_t>(section)];
    Rect r = footer ? rectForFooterInSection(section) : rectForHeaderInSection(section);
    const auto key = std::make_pair(section, footer);
    if (!footer && style_ == TableViewStyle::Plain && r.size.height > 0) {
        // Plain headers stay pinned at the top while their section scrolls under them.
        const double pinTop = vis.minY() + contentInset().top;
        const double maxY = sec.top + sec.height() - r.size.height;
        r.origin.y = std::max(r.origin.y, std::min(pinTop, maxY));
    }
    const bool show = r.size.height > 0 && r.maxY() > vis.minY() && r.minY() < vis.maxY();
    auto it = visibleHeaders_.find(key);
    if (!show) {
        if (it != visibleHeaders_.end()) {
            it->second->removeFromSuperview();
            visibleHeaders_.erase(it);
        }
        return;
    }
    std::shared_ptr<View> view;
    if (it != visibleHeaders_.end()) {
        view = it->second;
    } else {
        view = footer ? sec.footerView : sec.headerView;
        const auto& title = footer ? sec.footerTitle : sec.headerTitle;
        if (!view && title) {
            auto hv = std::make_shared<TableViewHeaderFooterView>(kTitleHeaderIdentifier);
            hv->setGrouped(style_ == TableViewStyle::Grouped);
            hv->textLabel().setText(style_ == TableViewStyle::Grouped && !footer ? plat::uppercase(*title) : *title);
            if (footer && style_ == TableViewStyle::Grouped) hv->textLabel().setFont(Font::systemFontOfSize(13));
            view = hv;
        }
        if (!view) return;
        visibleHeaders_[key] = view;
        addSubview(view);
        if (auto d = tableDelegate(); d && !footer) d->tableViewWillDisplayHeaderView(*this, *view, section);
    }
    view->setFrame(r);
    bringSubviewToFront(view.get());
}

void TableView::layoutVisible() {
    if (!loaded_) return;
    auto keep = shared_from_this();
    const Rect vis = bounds();
    const auto wanted = indexPathsForRowsInRect(vis);
    auto d = tableDelegate();
    // Rows that left the screen go to the reuse queues first, so new rows can take them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            auto cell = it->second;
            const IndexPath ip = it->first;
            it = visible_.erase(it);
            if (d) d->tableViewDidEndDisplayingCell(*this, *cell, ip);
            enqueue(cell);
        } else {
            ++it;
        }
    }
    const size_t base = backgroundView_ ? 1 : 0;
    const bool separators = separatorStyle_ != TableViewCellSeparatorStyle::None;
    for (const auto& ip : wanted) {
        auto it = visible_.find(ip);
        std::shared_ptr<TableViewCell> cell;
        if (it == visible_.end()) {
            cell = makeCell(ip);
            if (!cell) continue;
            visible_[ip] = cell;
            cell->setFrame(rectForRowAtIndexPath(ip));
            cell->setSelected(selected_.count(ip) > 0);
            cell->setEditing(editing_);
            if (separatorInset_) cell->setSeparatorInset(*separatorInset_);
            cell->setSeparatorVisible(separators, separatorColor_);
            std::weak_ptr<Object> weak = weak_from_this();
            cell->setAccessoryButtonHandler([weak, c = cell.get()] {
                auto self = std::static_pointer_cast<TableView>(weak.lock());
                if (!self) return;
                if (auto where = self->indexPathForCell(c)) self->userTappedAccessoryButton(*where);
            });
            insertSubview(cell, base);
            cell->layoutIfNeeded();
            if (d) d->tableViewWillDisplayCell(*this, *cell, ip);
        } else {
            it->second->setFrame(rectForRowAtIndexPath(ip));
        }
    }
    for (long s = 0; s < numberOfSections(); ++s) {
        const Section& sec = sections_[static_cast<size_t>(s)];
        const bool near = sec.top < vis.maxY() && sec.top + sec.height() > vis.minY();
        if (!near) {
            for (bool f : {false, true}) {
                auto it = visibleHeaders_.find({s, f});
                if (it != visibleHeaders_.end()) {
                    it->second->removeFromSuperview();
                    visibleHeaders_.erase(it);
                }
            }
            continue;
        }
        placeHeader(s, false, vis);
        placeHeader(s, true, vis);
    }
    if (backgroundView_) backgroundView_->setFrame(vis);
    if (indexBar_) {
        const EdgeInsets in = contentInset();
        const double h = vis.size.height - in.top - in.bottom;
        indexBar_->setFrame(Rect(vis.maxX() - kIndexBarWidth, vis.minY() + in.top, kIndexBarWidth, h));
        const auto& buttons = indexBar_->subviews();
        const double total = kIndexEntryHeight * static_cast<double>(buttons.size());
        double y = std::max(0.0, (h - total) / 2);
        for (auto& b : buttons) {
            b->setFrame(Rect(0, y, kIndexBarWidth, kIndexEntryHeight));
            y += kIndexEntryHeight;
        }
        bringSubviewToFront(indexBar_.get());
    }
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    layoutTableHeaderFooter();
    layoutVisible();
}

void TableView::contentOffsetDidChange() { layoutVisible(); }

void TableView::boundsSizeDidChange(Size oldSize) {
    ScrollView::boundsSizeDidChange(oldSize);
    if (loaded_) {
        setContentSize(Size(bounds().size.width, contentSize().height));
        for (auto& [ip, cell] : visible_) cell->setFrame(rectForRowAtIndexPath(ip));
    }
}

void TableView::rebuildIndexBar() {
    if (indexBar_) indexBar_->removeFromSuperview();
    indexBar_.reset();
    if (indexTitles_.empty()) return;
    indexBar_ = std::make_shared<View>();
    indexBar_->setAccessibilityIdentifier("SectionIndex");
    for (size_t i = 0; i < indexTitles_.size(); ++i) {
        auto b = std::make_shared<Button>(ButtonType::Custom);
        const std::string& t = indexTitles_[i];
        b->setTitle(t == kTableViewIndexSearch ? std::string("\xE2\x8C\x95") : t);  // a magnifier-like mark
        b->setAccessibilityLabel(t);
        b->setTitleColor(indexColor_);
        b->titleLabel().setFont(Font::boldSystemFontOfSize(11));
        b->addAction(
            [i](Control& c) {
                View* bar = c.superviewPtr();
                if (auto* table = bar ? dynamic_cast<TableView*>(bar->superviewPtr()) : nullptr)
                    table->userTappedSectionIndex(static_cast<long>(i));
            },
            ControlEvents::TouchUpInside);
        indexBar_->addSubview(b);
    }
    addSubview(indexBar_);
}

// ---- Scrolling and selection ---------------------------------------------------------

void TableView::scrollToRowAtIndexPath(IndexPath ip, TableViewScrollPosition position, bool animated) {
    const Rect r = rectForRowAtIndexPath(ip);
    if (r.size.height <= 0 && ip.row >= numberOfRowsInSection(ip.section)) return;
    const Rect b = bounds();
    const EdgeInsets in = contentInset();
    double y = b.origin.y;
    switch (position) {
        case TableViewScrollPosition::Top: y = r.minY() - in.top; break;
        case TableViewScrollPosition::Middle: y = r.midY() - b.size.height / 2; break;
        case TableViewScrollPosition::Bottom: y = r.maxY() - b.size.height + in.bottom; break;
        case TableViewScrollPosition::None:
            if (r.minY() < b.minY() + in.top)
                y = r.minY() - in.top;
            else if (r.maxY() > b.maxY() - in.bottom)
                y = r.maxY() - b.size.height + in.bottom;
            break;
    }
    const Point mn = minimumContentOffset(), mx = maximumContentOffset();
    setContentOffset(Point(b.origin.x, std::clamp(y, mn.y, mx.y)), animated);
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position) {
    if (!allowsMultipleSelection_) {
        for (auto& s : selected_)
            if (auto c = visible_.find(s); c != visible_.end()) c->second->setSelected(false, animated);
        selected_.clear();
    }
    if (!ip || ip->row >= numberOfRowsInSection(ip->section)) return;
    selected_.insert(*ip);
    if (auto c = visible_.find(*ip); c != visible_.end()) c->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated) {
    selected_.erase(ip);
    if (auto c = visible_.find(ip); c != visible_.end()) c->second->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    for (auto& [ip, cell] : visible_) {
        if (auto d = tableDelegate()) cell->setEditingStyle(d->tableViewEditingStyleForRowAtIndexPath(*this, ip));
        cell->setEditing(editing, animated);
    }
}

// ---- User actions ---------------------------------------------------------------------

void TableView::userSelectRowAtIndexPath(IndexPath ip) {
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
    if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return;
    auto keep = shared_from_this();
    auto d = tableDelegate();
    if (allowsMultipleSelection_ && selected_.count(ip)) {
        auto target = d ? d->tableViewWillDeselectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
        if (!target) return;
        deselectRowAtIndexPath(*target, false);
        if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *target);
        return;
    }
    auto target = d ? d->tableViewWillSelectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
    if (!target) return;
    if (!allowsMultipleSelection_) {
        for (auto prev : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (prev == *target) continue;
            auto which = d ? d->tableViewWillDeselectRowAtIndexPath(*this, prev) : std::optional<IndexPath>(prev);
            if (!which) continue;
            deselectRowAtIndexPath(*which, false);
            if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *which);
        }
    }
    selected_.insert(*target);
    if (auto c = visible_.find(*target); c != visible_.end()) c->second->setSelected(true, false);
    if (d) d->tableViewDidSelectRowAtIndexPath(*this, *target);
}

void TableView::userTappedSectionIndex(long index) {
    if (index < 0 || index >= static_cast<long>(indexTitles_.size())) return;
    auto ds = dataSource();
    if (!ds) return;
    const long section =
        ds->tableViewSectionForSectionIndexTitle(*this, indexTitles_[static_cast<size_t>(index)], index);
    if (section < 0 || section >= numberOfSections()) return;
    const Point mn = minimumContentOffset(), mx = maximumContentOffset();
    setContentOffset(
        Point(contentOffset().x, std::clamp(rectForSection(section).minY() - contentInset().top, mn.y, mx.y)));
}

bool TableView::userSwipeToDelete(IndexPath ip) {
    auto ds = dataSource();
    if (!ds || !ds->supportsCommitEditingStyle() || !ds->tableViewCanEditRowAtIndexPath(*this, ip)) return false;
    auto d = tableDelegate();
    if (d && d->tableViewEditingStyleForRowAtIndexPath(*this, ip) != TableViewCellEditingStyle::Delete) return false;
    auto cell = cellForRowAtIndexPath(ip);
    if (!cell) return false;
    const std::string title =
        (d ? d->tableViewTitleForDeleteConfirmationButton(*this, ip) : std::nullopt).value_or("Delete");
    std::weak_ptr<Object> weak = weak_from_this();
    cell->showDeleteConfirmation(title, [weak, ip] {
        if (auto self = std::static_pointer_cast<TableView>(weak.lock())) self->userCommitDelete(ip);
    });
    return true;
}

void TableView::userCommitDelete(IndexPath ip) {
    auto ds = dataSource();
    if (!ds) return;
    auto keep = shared_from_this();
    ds->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Delete, ip);
}

void TableView::userTappedAccessoryButton(IndexPath ip) {
    if (auto d = tableDelegate()) d->tableViewAccessoryButtonTappedForRowWithIndexPath(*this, ip);
}

void TableView::touchesBegan(const TouchSet& touches, const Event& event) {
    if (touches.empty()) return;
    for (auto& [ip, cell] : visible_)
        if (cell->isShowingDeleteConfirmation()) cell->showDeleteConfirmation({}, nullptr);
    touchedRow_ = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (!touchedRow_ || !allowsSelection_) return;
    auto d = tableDelegate();
    if (d && !d->tableViewShouldHighlightRowAtIndexPath(*this, *touchedRow_)) {
        touchedRow_.reset();
        return;
    }
    if (auto c = visible_.find(*touchedRow_); c != visible_.end()) c->second->setHighlighted(true);
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!touchedRow_) return;
    const IndexPath ip = *touchedRow_;
    touchedRow_.reset();
    if (auto c = visible_.find(ip); c != visible_.end()) c->second->setHighlighted(false);
    if (!touches.empty() && indexPathForRowAtPoint(touches.front()->locationInView(this)) == ip)
        userSelectRowAtIndexPath(ip);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!touchedRow_) return;
    if (auto c = visible_.find(*touchedRow_); c != visible_.end()) c->second->setHighlighted(false);
    touchedRow_.reset();
}

}  // namespace plat
