#pragma once
// Table operations that keep the rows on screen in place. Main thread only.

#include "plat/TableView.h"

/// Scrolls to the end when the content is at least as tall as the table.
void mui_scrollsToBottom(plat::TableView& table, bool animated);
/// Reloads; when the new content is taller than the table, the offset grows by
/// what was added, so rows added above the visible ones leave them in place.
void mui_reloadDataWithoutScroll(plat::TableView& table);
/// Removes the header view, moving the offset by the change of content height.
void mui_removeTableHeaderViewWithoutScroll(plat::TableView& table);
