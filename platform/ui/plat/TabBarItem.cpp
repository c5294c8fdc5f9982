#include "plat/TabBarItem.h"

namespace plat {

void TabBarItem::setTitle(std::string t) {
    title_ = std::move(t);
    changed();
}
void TabBarItem::setImage(std::shared_ptr<Image> i) {
    image_ = std::move(i);
    changed();
}
void TabBarItem::setSelectedImage(std::shared_ptr<Image> i) {
    selectedImage_ = std::move(i);
    changed();
}
void TabBarItem::setBadgeValue(std::optional<std::string> b) {
    badge_ = std::move(b);
    changed();
}
void TabBarItem::setEnabled(bool e) {
    enabled_ = e;
    changed();
}

}  // namespace plat
