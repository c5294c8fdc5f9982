#include "plat/CellBackground.h"

#include "plat/View.h"

namespace plat {

void replaceCellBackground(View& cell, std::shared_ptr<View>& slot, std::shared_ptr<View> next, std::size_t index) {
    if (slot) slot->removeFromSuperview();
    slot = std::move(next);
    if (slot) cell.insertSubview(slot, index);
}

}  // namespace plat
