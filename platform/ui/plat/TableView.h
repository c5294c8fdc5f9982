#pragma once
// A vertical list of sections of rows over a scroll view, plain (pinned
// section headers) or grouped. reloadData asks the data source and delegate
// for every section's and row's height at once, so the content size is exact
// right away; cells are asked for only while visible, and cells that scroll
// away wait in reuse queues by identifier (made by the caller, or by a
// registered class). Selection (with will/did callbacks), editing and delete
// (editing mode, or the swipe that reveals a delete button), section index
// titles, header and footer views and scrolling to a row.

#include "plat/IndexPath.h"
#include "plat/ScrollView.h"
#include "plat/TableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plat {

class TableView;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewRowAnimation { Fade = 0, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };
/// The index title that stands for the search field (drawn as a magnifier).
inline constexpr const char* kTableViewIndexSearch = "{search}";
inline constexpr long kTableViewNotFound = -1;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(TableView& table) { return 1; }
    virtual long tableViewNumberOfRowsInSection(TableView& table, long section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath indexPath) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& table, long section) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView& table, long section) {
        return std::nullopt;
    }
    virtual bool tableViewCanEditRowAtIndexPath(TableView& table, IndexPath indexPath) { return true; }
    virtual bool tableViewCanMoveRowAtIndexPath(TableView& table, IndexPath indexPath) { return false; }
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& table) { return {}; }
    /// The section for an index title; kTableViewNotFound shows none.
    virtual long tableViewSectionForSectionIndexTitle(TableView& table, const std::string& title, long index) {
        return index;
    }
    /// Swipe-to-delete is offered only when this answers true (the data source commits edits).
    virtual bool supportsCommitEditingStyle() const { return false; }
    virtual void tableViewCommitEditingStyle(TableView& table, TableViewCellEditingStyle style, IndexPath indexPath) {}
    virtual void tableViewMoveRowAtIndexPath(TableView& table, IndexPath from, IndexPath to) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView& table, IndexPath indexPath) {
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView& table, long section) {
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView& table, long section) {
        return std::nullopt;
    }
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& table, long section) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& table, long section) { return nullptr; }
    virtual void tableViewWillDisplayCell(TableView& table, TableViewCell& cell, IndexPath indexPath) {}
    virtual void tableViewDidEndDisplayingCell(TableView& table, TableViewCell& cell, IndexPath indexPath) {}
    virtual void tableViewWillDisplayHeaderView(TableView& table, View& view, long section) {}
    virtual bool tableViewShouldHighlightRowAtIndexPath(TableView& table, IndexPath indexPath) { return true; }
    /// Another index path to select instead, or nothing to refuse the selection.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView& table, IndexPath indexPath) {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView& table, IndexPath indexPath) {}
    virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView& table, IndexPath indexPath) {
        return indexPath;
    }
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& table, IndexPath indexPath) {}
    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& table, IndexPath indexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButton(TableView& table,
                                                                                 IndexPath indexPath) {
        return std::nullopt;
    }
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView& table, IndexPath indexPath) {}
};

class TableView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
    using HeaderFooterFactory =
        std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& reuseIdentifier)>;

    explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<TableViewDataSource>& ds) { dataSource_ = ds; }
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return delegate_.lock(); }
    /// Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<TableViewDelegate>& d);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; }
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double h) { headerHeight_ = h; }
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double h) { footerHeight_ = h; }
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c);
    std::optional<EdgeInsets> separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets e) { separatorInset_ = e; }
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> v);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);

    // Data ---------------------------------------------------------------------
    /// Asks for the sections, rows and all their heights; the content size is exact on return.
    void reloadData();
    void reloadSections(const std::set<long>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertSections(const std::set<long>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteSections(const std::set<long>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void beginUpdates();
    void endUpdates();
    long numberOfSections() const { return static_cast<long>(sections_.size()); }
    long numberOfRowsInSection(long section) const;

    // Geometry (content coordinates) ----------------------------------------------
    Rect rectForSection(long section) const;
    Rect rectForHeaderInSection(long section) const;
    Rect rectForFooterInSection(long section) const;
    Rect rectForRowAtIndexPath(IndexPath ip) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& r) const;

    // Cells ----------------------------------------------------------------------
    void registerCellClass(CellFactory factory, const std::string& identifier);
    template <class T>
    void registerClass(const std::string& identifier) {
        registerCellClass([](const std::string& id) { return std::make_shared<T>(TableViewCellStyle::Default, id); },
                          identifier);
    }
    void registerHeaderFooterClass(HeaderFooterFactory factory, const std::string& identifier);
    /// A queued cell, or null when none waits and no class is registered for the identifier.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    /// A queued cell or a new one of the registered class (null when nothing is registered).
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier, IndexPath ip);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(
        const std::string& identifier);
    /// The cell showing a row, or null when the row is not visible.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath ip);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(long section);
    std::shared_ptr<View> footerViewForSection(long section);

    // Scrolling and selection ------------------------------------------------------
    void scrollToRowAtIndexPath(IndexPath ip, TableViewScrollPosition position, bool animated);
    void selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath ip, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool a) { allowsSelectionDuringEditing_ = a; }

    // Editing --------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Section index -------------------------------------------------------------
    const std::vector<std::string>& sectionIndexTitles() const { return indexTitles_; }
    /// The index bar (its buttons carry the titles), or null when there are no titles.
    std::shared_ptr<View> sectionIndexView() const { return indexBar_; }
    Color sectionIndexColor() const { return indexColor_; }
    void setSectionIndexColor(const Color& c) { indexColor_ = c; }

    // What the user's gestures do (touches and the test driver call these) ----------
    void userSelectRowAtIndexPath(IndexPath ip);
    void userTappedSectionIndex(long index);
    /// Offers the delete button on a row (as a swipe does); false when the row cannot be deleted.
    bool userSwipeToDelete(IndexPath ip);
    void userCommitDelete(IndexPath ip);
    void userTappedAccessoryButton(IndexPath ip);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;
    void boundsSizeDidChange(Size oldSize) override;

private:
    struct Section {
        double top = 0;  // content y of the section's start (its header)
        double header = 0;
        double footer = 0;
        std::vector<double> rowTops;  // prefix offsets, rows + 1 entries
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        std::shared_ptr<View> headerView;  // asked once per reload
        std::shared_ptr<View> footerView;
        double height() const { return header + rowTops.back() + footer; }
    };

    void computeGeometry();
    void layoutVisible();
    void placeHeader(long section, bool footer, const Rect& visible);
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void clearVisible();
    void layoutTableHeaderFooter();
    void rebuildIndexBar();
    std::shared_ptr<TableViewCell> makeCell(IndexPath ip);
    long sectionAt(double y) const;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double headerHeight_;
    double footerHeight_;
    double estimatedRowHeight_ = 0;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb8(200, 199, 204);
    std::optional<EdgeInsets> separatorInset_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    std::vector<Section> sections_;
    bool loaded_ = false;
    int updateDepth_ = 0;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::pair<long, bool>, std::shared_ptr<View>> visibleHeaders_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> reuseHeaders_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, HeaderFooterFactory> headerFactories_;
    std::set<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;
    std::vector<std::string> indexTitles_;
    std::shared_ptr<View> indexBar_;
    Color indexColor_ = Color::systemBlue();
    std::optional<IndexPath> touchedRow_;
    std::shared_ptr<SwipeGestureRecognizer> deleteSwipe_;
};

}  // namespace plat
