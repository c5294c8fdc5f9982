#pragma once

#include <cstddef>
#include <memory>

namespace plat {

class View;

/// Swaps a cell's background view (or selected background view): the view in
/// `slot` leaves the cell, `next` takes the slot and, when there is one, goes
/// into the cell as the subview at `index`. Table and collection cells share it.
void replaceCellBackground(View& cell, std::shared_ptr<View>& slot, std::shared_ptr<View> next, std::size_t index);

}  // namespace plat
