#include "plat/Event.h"

#include "plat/View.h"
#include "plat/Window.h"

namespace plat {

Point Touch::locationInView(const View* view) const {
    if (!view) return location_;
    return view->convertPointFromView(location_, nullptr);
}

Point Touch::previousLocationInView(const View* view) const {
    if (!view) return previous_;
    return view->convertPointFromView(previous_, nullptr);
}

}  // namespace plat
