#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Object.h"

namespace plat {
class ViewController;
}
class WFMPhotoViewer;

// The tap delegate of the full-screen photo viewer; every operation is optional.
class WFMPhotoViewerActionDelegate {
public:
    virtual ~WFMPhotoViewerActionDelegate() = default;
    virtual void closeMUIMultiPhotoController(WFMPhotoViewer&) {}
    virtual void singleClickForMUIMultiPhotoController(WFMPhotoViewer&) {}
    virtual void longPressForMUIMultiPhotoController(WFMPhotoViewer&) {}
};

// The full-screen photo viewer of the UI kit's media services, as the
// framework's bridges use it. The UI kit installs a factory
// (setPhotoViewerFactory); without one, pages' requests to show photos open
// nothing.
//
// Main thread only, except the factory registration (any thread).
class WFMPhotoViewer : public plat::Object {
public:
    using Factory = std::function<std::shared_ptr<WFMPhotoViewer>(
        const std::vector<std::string>& images, const std::optional<std::vector<std::string>>& thumbs)>;

    static void setPhotoViewerFactory(Factory factory);
    // A viewer of the image addresses; none when no factory is installed.
    static std::shared_ptr<WFMPhotoViewer> initWithImage(const std::vector<std::string>& images,
                                                         const std::optional<std::vector<std::string>>& thumbs);

    virtual void setActionDelegate(std::weak_ptr<WFMPhotoViewerActionDelegate> delegate) = 0;
    virtual void setPhotoIndex(std::int64_t index) = 0;
    virtual void close() = 0;
    virtual void defaultLongPressHandle() = 0;
    // The screen to push.
    virtual std::shared_ptr<plat::ViewController> viewController() = 0;
};
