#include "plat/SearchDisplayController.h"

#include "plat/GestureRecognizer.h"

namespace plat {

std::shared_ptr<SearchDisplayController> SearchDisplayController::initWithSearchBar(
    const std::shared_ptr<SearchBar>& bar, const std::shared_ptr<ViewController>& contents) {
    if (!bar || !contents) return nullptr;
    std::shared_ptr<SearchDisplayController> c(new SearchDisplayController());
    c->bar_ = bar;
    c->contents_ = contents;
    bar->displayController_ = c;
    return c;
}

SearchDisplayController::~SearchDisplayController() {
    if (results_) results_->removeFromSuperview();
    if (dimming_) dimming_->removeFromSuperview();
}

void SearchDisplayController::setSearchResultsDataSource(const std::shared_ptr<TableViewDataSource>& ds) {
    dataSource_ = ds;
    if (results_) results_->setDataSource(ds);
}

void SearchDisplayController::setSearchResultsDelegate(const std::shared_ptr<TableViewDelegate>& d) {
    tableDelegate_ = d;
    if (results_) results_->setDelegate(d);
}

std::shared_ptr<TableView> SearchDisplayController::searchResultsTableView() {
    if (results_) return results_;
    results_ = std::make_shared<TableView>(resultsFrame(), TableViewStyle::Plain);
    results_->setAccessibilityIdentifier("search results");
    results_->setBackgroundColor(Color::white());
    results_->setDataSource(dataSource_.lock());
    results_->setDelegate(tableDelegate_.lock());
    if (auto d = delegate()) d->searchDisplayControllerDidLoadSearchResultsTableView(*this, *results_);
    return results_;
}

View* SearchDisplayController::contentsView() const {
    auto vc = contents_.lock();
    return vc ? vc->viewIfLoaded() : nullptr;
}

Rect SearchDisplayController::resultsFrame() const {
    View* view = contentsView();
    if (!view) return Rect();
    const Rect b = view->bounds();
    double top = b.origin.y;
    if (bar_->isDescendantOfView(view)) top = bar_->convertRectToView(bar_->bounds(), view).maxY();
    return Rect(b.origin.x, top, b.size.width, std::max(0.0, b.maxY() - top));
}

void SearchDisplayController::setActive(bool visible, bool animated) {
    if (visible == active_) return;
    auto keep = shared_from_this();
    auto d = delegate();
    if (visible) {
        if (d) d->searchDisplayControllerWillBeginSearch(*this);
        active_ = true;
        bar_->setShowsCancelButton(true, animated);
        if (View* view = contentsView()) {
            dimming_ = std::make_shared<View>(resultsFrame());
            dimming_->setBackgroundColor(Color(0, 0, 0, 0.4));
            dimming_->setAccessibilityIdentifier("search dimming");
            std::weak_ptr<SearchDisplayController> weak =
                std::static_pointer_cast<SearchDisplayController>(shared_from_this());
            auto tap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
                if (auto self = weak.lock()) self->setActive(false, true);
            });
            dimming_->addGestureRecognizer(tap);
            view->addSubview(dimming_);
        }
        if (!bar_->isFirstResponder()) bar_->becomeFirstResponder();
        if (d) d->searchDisplayControllerDidBeginSearch(*this);
        if (!bar_->text().empty()) showResults(true);
        return;
    }
    if (d) d->searchDisplayControllerWillEndSearch(*this);
    active_ = false;
    bar_->resignFirstResponder();
    bar_->setText("");
    hideResults();
    if (dimming_) dimming_->removeFromSuperview();
    dimming_.reset();
    bar_->setShowsCancelButton(false, animated);
    if (d) d->searchDisplayControllerDidEndSearch(*this);
}

void SearchDisplayController::showResults(bool reload) {
    auto table = searchResultsTableView();
    auto d = delegate();
    const bool appearing = !showingResults_;
    if (appearing) {
        View* view = contentsView();
        if (!view) return;
        if (d) d->searchDisplayControllerWillShowSearchResultsTableView(*this, *table);
        table->setFrame(resultsFrame());
        view->addSubview(table);
        if (dimming_) dimming_->setHidden(true);
        showingResults_ = true;
    }
    if (reload || appearing) table->reloadData();
    if (appearing && d) d->searchDisplayControllerDidShowSearchResultsTableView(*this, *table);
}

void SearchDisplayController::hideResults() {
    if (!showingResults_) return;
    auto d = delegate();
    if (d) d->searchDisplayControllerWillHideSearchResultsTableView(*this, *results_);
    results_->removeFromSuperview();
    showingResults_ = false;
    if (dimming_) dimming_->setHidden(false);
    if (d) d->searchDisplayControllerDidHideSearchResultsTableView(*this, *results_);
}

void SearchDisplayController::searchBarDidBeginEditing() { setActive(true, true); }

void SearchDisplayController::searchBarTextChanged() {
    if (!active_) return;
    const std::string text = bar_->text();
    auto d = delegate();
    const bool reload = !d || d->searchDisplayControllerShouldReloadTableForSearchString(*this, text);
    if (text.empty())
        hideResults();
    else
        showResults(reload);
}

void SearchDisplayController::searchBarCancelled() { setActive(false, true); }

}  // namespace plat
