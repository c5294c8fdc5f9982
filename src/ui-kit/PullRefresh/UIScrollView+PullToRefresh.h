#pragma once
// How screens use the refresh control: a pull-down control above the content
// and a pull-up load-more control below it, each kept with its scroll view.

#include <functional>
#include <memory>

#include "plat/ScrollView.h"
#include "ui-kit/PullRefresh/MUIRefreshControl.h"

using MUIRefreshActionHandler = std::function<void(MUIRefreshControl&)>;

/// The scroll view's pull-down control (the newest one added), or null.
std::shared_ptr<MUIRefreshControl> refreshControl(const plat::ScrollView& scrollView);
/// The scroll view's load-more control, or null.
std::shared_ptr<MUIRefreshControl> loadMoreControl(const plat::ScrollView& scrollView);
/// Stores the control with the scroll view (held as long as the scroll view lives).
void setRefreshControl(plat::ScrollView& scrollView, std::shared_ptr<MUIRefreshControl> control);
void setLoadMoreControl(plat::ScrollView& scrollView, std::shared_ptr<MUIRefreshControl> control);

/// Adds a new pull-down control just above the content (a second call adds a second control).
void MUI_addPullToRefreshWithActionHandler(plat::ScrollView& scrollView, MUIRefreshActionHandler handler);
/// Adds a load-more control with the text content view below the content.
void MUI_addPullToLoadMoreWithActionHandler(plat::ScrollView& scrollView, MUIRefreshActionHandler handler);
void MUI_addPullToRefreshWithActionHandler(plat::ScrollView& scrollView, MUIRefreshActionHandler refreshHandler,
                                           MUIRefreshActionHandler loadMoreHandler);

void MUI_beginRefreshing(plat::ScrollView& scrollView);
void MUI_endRefreshing(plat::ScrollView& scrollView);
void MUI_beginLoadMore(plat::ScrollView& scrollView);
void MUI_endLoadMore(plat::ScrollView& scrollView);
/// Takes the pull-down control out of the scroll view (kept, so MUI_openRefreshing puts it back).
void MUI_closeRefreshing(plat::ScrollView& scrollView);
void MUI_openRefreshing(plat::ScrollView& scrollView);
