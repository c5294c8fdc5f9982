#include "MUPFoundation/UIView+view.h"

void mup_removeAllSubviews(plat::View& view) {
    while (!view.subviews().empty()) view.subviews().back()->removeFromSuperview();
}
