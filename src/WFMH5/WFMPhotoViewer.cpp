#include "WFMH5/WFMPhotoViewer.h"

#include <mutex>

namespace {
struct FactoryState {
    std::mutex mutex;
    WFMPhotoViewer::Factory factory;
};
FactoryState& factoryState() {
    static FactoryState state;
    return state;
}
}  // namespace

void WFMPhotoViewer::setPhotoViewerFactory(Factory factory) {
    auto& state = factoryState();
    std::lock_guard lock(state.mutex);
    state.factory = std::move(factory);
}

std::shared_ptr<WFMPhotoViewer> WFMPhotoViewer::initWithImage(const std::vector<std::string>& images,
                                                              const std::optional<std::vector<std::string>>& thumbs) {
    Factory factory;
    {
        auto& state = factoryState();
        std::lock_guard lock(state.mutex);
        factory = state.factory;
    }
    return factory ? factory(images, thumbs) : nullptr;
}
