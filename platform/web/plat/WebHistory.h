#pragma once
// The back-forward list of a web view: one item per committed page, and the
// position of the page shown. A new page drops the items after the current
// one; going back or forward moves the position. Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "plat/URLRequest.h"

namespace plat {

struct WebHistoryItem {
    URLRequest request;               ///< as finally loaded (after redirects)
    std::optional<std::string> html;  ///< the markup of a page loaded from text
    std::string title;                ///< the page's title when it was last shown
};

class WebHistory {
public:
    const std::vector<WebHistoryItem>& items() const { return items_; }
    std::optional<std::size_t> currentIndex() const { return current_; }
    const WebHistoryItem* current() const { return current_ ? &items_[*current_] : nullptr; }
    /// The item `offset` steps from the current one (-1 is back), or null.
    const WebHistoryItem* itemAtOffset(long offset) const;
    std::optional<std::size_t> indexAtOffset(long offset) const;
    bool canGoBack() const { return indexAtOffset(-1).has_value(); }
    bool canGoForward() const { return indexAtOffset(1).has_value(); }

    /// Adds an item after the current one (dropping any forward items) and
    /// makes it current.
    void push(WebHistoryItem item);
    /// Makes the item at `index` current, replacing it with `item` (an index
    /// past the end pushes instead).
    void moveTo(std::size_t index, WebHistoryItem item);
    /// Replaces the current item (pushes when there is none).
    void replaceCurrent(WebHistoryItem item);
    /// Records the title of the current item.
    void setCurrentTitle(std::string title);

private:
    std::vector<WebHistoryItem> items_;
    std::optional<std::size_t> current_;
};

}  // namespace plat
