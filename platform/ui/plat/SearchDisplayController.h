#pragma once
// Runs a search over a screen: watches a search bar, and while a search is
// active shows a dimming view over the screen's content and, once there is
// search text, a results table view with its own data source and delegate
// over the content below the bar.
//
// Flow:
// - The bar begins editing: the search becomes active (will/did begin
//   search), the bar shows its cancel button.
// - The text changes: the bar's own delegate hears it first, then this
//   controller asks its delegate whether to reload the results for the new
//   string (yes by default) and shows the results table (non-empty text) or
//   hides it (empty text).
// - The bar's cancel button (or setActive(false)): will/did end search; the
//   bar gives up the keyboard, its text is cleared (silently, as text set in
//   code is), the results and the dimming view go, the cancel button hides.
// - Text set on the bar in code changes nothing here.
//
// The bar is held strongly, the contents controller, data source and
// delegates weakly. Main thread only.

#include "plat/SearchBar.h"
#include "plat/TableView.h"
#include "plat/ViewController.h"

#include <memory>
#include <string>

namespace plat {

class SearchDisplayController;

class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& controller) {}
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController& controller) {}
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController& controller) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& controller) {}
    virtual void searchDisplayControllerDidLoadSearchResultsTableView(SearchDisplayController& controller,
                                                                      TableView& table) {}
    virtual void searchDisplayControllerWillShowSearchResultsTableView(SearchDisplayController& controller,
                                                                       TableView& table) {}
    virtual void searchDisplayControllerDidShowSearchResultsTableView(SearchDisplayController& controller,
                                                                      TableView& table) {}
    virtual void searchDisplayControllerWillHideSearchResultsTableView(SearchDisplayController& controller,
                                                                       TableView& table) {}
    virtual void searchDisplayControllerDidHideSearchResultsTableView(SearchDisplayController& controller,
                                                                      TableView& table) {}
    /// Whether the results table reloads for a new search string.
    virtual bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController& controller,
                                                                         const std::string& searchString) {
        return true;
    }
};

class SearchDisplayController : public Object {
public:
    /// Null when either is missing.
    static std::shared_ptr<SearchDisplayController> initWithSearchBar(const std::shared_ptr<SearchBar>& bar,
                                                                      const std::shared_ptr<ViewController>& contents);
    ~SearchDisplayController() override;

    const std::shared_ptr<SearchBar>& searchBar() const { return bar_; }
    std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }

    std::shared_ptr<SearchDisplayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchDisplayDelegate>& d) { delegate_ = d; }
    std::shared_ptr<TableViewDataSource> searchResultsDataSource() const { return dataSource_.lock(); }
    void setSearchResultsDataSource(const std::shared_ptr<TableViewDataSource>& ds);
    std::shared_ptr<TableViewDelegate> searchResultsDelegate() const { return tableDelegate_.lock(); }
    void setSearchResultsDelegate(const std::shared_ptr<TableViewDelegate>& d);

    /// The results table, made on first use (the delegate hears it loaded).
    std::shared_ptr<TableView> searchResultsTableView();
    /// Whether the results table is on screen now.
    bool isShowingSearchResults() const { return showingResults_; }
    /// The view that dims the content while a search is active without results (null otherwise).
    std::shared_ptr<View> dimmingView() const { return dimming_; }

    bool isActive() const { return active_; }
    void setActive(bool visible, bool animated = false);

private:
    SearchDisplayController() = default;
    friend class SearchBar;
    void searchBarDidBeginEditing();
    void searchBarTextChanged();
    void searchBarCancelled();
    /// The screen's view and the area below the bar in it.
    View* contentsView() const;
    Rect resultsFrame() const;
    void showResults(bool reload);
    void hideResults();

    std::shared_ptr<SearchBar> bar_;
    std::weak_ptr<ViewController> contents_;
    std::weak_ptr<SearchDisplayDelegate> delegate_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    std::shared_ptr<TableView> results_;
    std::shared_ptr<View> dimming_;
    bool active_ = false;
    bool showingResults_ = false;
};

}  // namespace plat
