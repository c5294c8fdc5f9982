#pragma once
// A position in a sectioned list: section and row (an item, in a collection).

#include <compare>
#include <string>

namespace plat {

struct IndexPath {
    long section = 0;
    long row = 0;

    constexpr IndexPath() = default;
    constexpr IndexPath(long s, long r) : section(s), row(r) {}
    static constexpr IndexPath forRow(long row, long section) { return {section, row}; }
    static constexpr IndexPath forItem(long item, long section) { return {section, item}; }
    constexpr long item() const { return row; }

    friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
    std::string description() const {
        return "<NSIndexPath> {length = 2, path = " + std::to_string(section) + " - " + std::to_string(row) + "}";
    }
};

}  // namespace plat
