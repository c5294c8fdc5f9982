#include "ui-kit/PullRefresh/UIScrollView+PullToRefresh.h"

#include <algorithm>
#include <map>

namespace {

// The controls kept with each scroll view; an entry goes with its scroll view.
struct Attached {
    std::weak_ptr<plat::View> owner;
    std::shared_ptr<MUIRefreshControl> refresh;
    std::shared_ptr<MUIRefreshControl> loadMore;
};

std::map<const plat::ScrollView*, Attached>& attachments() {
    static std::map<const plat::ScrollView*, Attached> table;
    return table;
}

Attached* entryFor(const plat::ScrollView& scrollView, bool create) {
    auto& table = attachments();
    std::erase_if(table, [](const auto& item) { return item.second.owner.expired(); });
    auto it = table.find(&scrollView);
    if (it != table.end()) return &it->second;
    if (!create) return nullptr;
    auto& entry = table[&scrollView];
    entry.owner = std::const_pointer_cast<plat::ScrollView>(
        std::static_pointer_cast<const plat::ScrollView>(scrollView.shared_from_this()));
    return &entry;
}

}  // namespace

std::shared_ptr<MUIRefreshControl> refreshControl(const plat::ScrollView& scrollView) {
    auto* e = entryFor(scrollView, false);
    return e ? e->refresh : nullptr;
}

std::shared_ptr<MUIRefreshControl> loadMoreControl(const plat::ScrollView& scrollView) {
    auto* e = entryFor(scrollView, false);
    return e ? e->loadMore : nullptr;
}

void setRefreshControl(plat::ScrollView& scrollView, std::shared_ptr<MUIRefreshControl> control) {
    entryFor(scrollView, true)->refresh = std::move(control);
}

void setLoadMoreControl(plat::ScrollView& scrollView, std::shared_ptr<MUIRefreshControl> control) {
    entryFor(scrollView, true)->loadMore = std::move(control);
}

void MUI_addPullToRefreshWithActionHandler(plat::ScrollView& scrollView, MUIRefreshActionHandler handler) {
    auto control = MUIRefreshControl::init();
    control->setFrame(plat::Rect(0, -control->height(), scrollView.bounds().size.width, control->height()));
    control->setRefreshActionHandler(std::move(handler));
    scrollView.addSubview(control);
    setRefreshControl(scrollView, control);
}

void MUI_addPullToLoadMoreWithActionHandler(plat::ScrollView& scrollView, MUIRefreshActionHandler handler) {
    auto control = MUIRefreshControl::init();
    control->setPosition(1);
    control->setFrame(
        plat::Rect(0, scrollView.bounds().size.height, scrollView.bounds().size.width, control->height()));
    auto content = std::make_shared<MUILoadMoreContentView>();
    content->setContentMode(plat::ContentMode::ScaleAspectFit);
    content->setAutoresizingMask(plat::Autoresizing::FlexibleWidth | plat::Autoresizing::FlexibleHeight);
    control->setContainView(content);
    control->setRefreshActionHandler(std::move(handler));
    scrollView.addSubview(control);
    setLoadMoreControl(scrollView, control);
}

void MUI_addPullToRefreshWithActionHandler(plat::ScrollView& scrollView, MUIRefreshActionHandler refreshHandler,
                                           MUIRefreshActionHandler loadMoreHandler) {
    MUI_addPullToRefreshWithActionHandler(scrollView, std::move(refreshHandler));
    MUI_addPullToLoadMoreWithActionHandler(scrollView, std::move(loadMoreHandler));
}

void MUI_beginRefreshing(plat::ScrollView& scrollView) {
    if (auto c = refreshControl(scrollView)) c->beginRefreshing();
}
void MUI_endRefreshing(plat::ScrollView& scrollView) {
    if (auto c = refreshControl(scrollView)) c->endRefreshing();
}
void MUI_beginLoadMore(plat::ScrollView& scrollView) {
    if (auto c = loadMoreControl(scrollView)) c->beginRefreshing();
}
void MUI_endLoadMore(plat::ScrollView& scrollView) {
    if (auto c = loadMoreControl(scrollView)) c->endRefreshing();
}

void MUI_closeRefreshing(plat::ScrollView& scrollView) {
    auto c = refreshControl(scrollView);
    if (c && c->superviewPtr() == &scrollView) c->removeFromSuperview();
}

void MUI_openRefreshing(plat::ScrollView& scrollView) {
    auto c = refreshControl(scrollView);
    if (c && c->superviewPtr() != &scrollView) scrollView.addSubview(c);
}
