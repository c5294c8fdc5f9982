#include "MUISmiley/MUISmileyResourceBundle.h"

#include <mutex>

std::shared_ptr<plat::Bundle> MUISmileyResourceBundle() {
    // Worked out once per application bundle (a process whose bundle moves, as tests do, looks again).
    static std::mutex mutex;
    static std::shared_ptr<plat::Bundle> main;
    static std::shared_ptr<plat::Bundle> bundle;
    std::lock_guard lock(mutex);
    auto current = plat::Bundle::mainBundle();
    if (bundle && main && current && main->bundlePath() == current->bundlePath()) return bundle;
    main = current;
    bundle = current;
    if (const auto path = current->pathForResource("MUISmileyBundle", "bundle")) {
        if (auto inner = plat::Bundle::bundleWithPath(*path)) bundle = inner;
    }
    return bundle;
}
