#include "elearn_zvapi/ZVELFrameManager.h"

#include <mutex>

#include "plat/Bundle.h"
#include "plat/FileManager.h"

namespace {

struct FrameState {
    std::mutex mutex;
    std::optional<std::string> name, parent, fullPath, componentId;
};

FrameState& state() {
    static FrameState s;
    return s;
}

}  // namespace

void ZVELFrameManager::setFrameBundleName(const std::optional<std::string>& parentPath,
                                          const std::optional<std::string>& bundleName) {
    if (!bundleName) return;
    std::string parent = parentPath.value_or(plat::Bundle::mainBundle()->bundlePath());
    std::string full = parent + "/" + *bundleName;
    std::lock_guard lock(state().mutex);
    if (!plat::FileManager::exists(full)) {
        state().name.reset();
        state().parent.reset();
        state().fullPath.reset();
        return;
    }
    state().name = *bundleName;
    state().parent = parent;
    state().fullPath = full;
}

std::optional<std::string> ZVELFrameManager::getFrameBundleFullPath() {
    std::lock_guard lock(state().mutex);
    return state().fullPath;
}

std::optional<std::string> ZVELFrameManager::getFrameBundleName() {
    std::lock_guard lock(state().mutex);
    return state().name;
}

void ZVELFrameManager::setFrameComponentId(const std::optional<std::string>& componentId) {
    std::lock_guard lock(state().mutex);
    state().componentId = componentId;
}

std::optional<std::string> ZVELFrameManager::getFrameComponentId() {
    std::lock_guard lock(state().mutex);
    return state().componentId;
}

void ZVELFrameManager::resetForTesting() {
    std::lock_guard lock(state().mutex);
    state().name.reset();
    state().parent.reset();
    state().fullPath.reset();
    state().componentId.reset();
}
