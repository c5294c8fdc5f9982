#include "ui-kit/Categories/UITableView+MUIUtil.h"

void mui_scrollsToBottom(plat::TableView& table, bool animated) {
    const double contentHeight = table.contentSize().height;
    const double frameHeight = table.frame().size.height;
    if (contentHeight < frameHeight) return;
    table.setContentOffset({table.contentOffset().x, contentHeight - frameHeight + table.contentInset().bottom},
                           animated);
}

void mui_reloadDataWithoutScroll(plat::TableView& table) {
    const double oldHeight = table.contentSize().height;
    const double oldOffsetY = table.contentOffset().y;
    table.reloadData();
    const double newHeight = table.contentSize().height;
    if (newHeight > table.frame().size.height) table.setContentOffset({0, oldOffsetY + newHeight - oldHeight}, false);
}

void mui_removeTableHeaderViewWithoutScroll(plat::TableView& table) {
    const double oldHeight = table.contentSize().height;
    const double oldOffsetY = table.contentOffset().y;
    if (auto header = table.tableHeaderView()) header->removeFromSuperview();
    table.setTableHeaderView(nullptr);
    const double newHeight = table.contentSize().height;
    table.setContentOffset({0, oldOffsetY + newHeight - oldHeight}, false);
}
