#include "MUISmiley/MUISmileyResourceBundle.h"

std::shared_ptr<plat::Bundle> MUISmileyResourceBundle() {
    static const std::shared_ptr<plat::Bundle> bundle = [] {
        auto main = plat::Bundle::mainBundle();
        if (const auto path = main->pathForResource("MUISmileyBundle", "bundle")) {
            if (auto inner = plat::Bundle::bundleWithPath(*path)) return inner;
        }
        return main;
    }();
    return bundle;
}
