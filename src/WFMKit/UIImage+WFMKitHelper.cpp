#include "WFMKit/UIImage+WFMKitHelper.h"

#include <string>

#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "WFMKit/WFMImage.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Image.h"

std::shared_ptr<plat::Image> wfm_imageNamed(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    const auto framework = wfm_bundle();
    if (!framework) {
        return nullptr;
    }
    auto folder = wfm_mainDirectory(*framework);
    if (!folder || !plat::FileManager::exists(*folder + "/" + std::string(name))) {
        folder = wfm_weftMillDirectory(*framework);
    }
    if (!folder) {
        return nullptr;
    }
    return plat::Image::imageNamed(std::string(name), *folder);
}

std::shared_ptr<plat::Image> wfm_imageNamed(std::string_view name, const std::shared_ptr<plat::Bundle>& bundle) {
    if (!bundle) {
        const auto main = plat::Bundle::mainBundle();
        return main && !name.empty() ? plat::Image::imageNamed(std::string(name), main->resourcePath()) : nullptr;
    }
    if (name.empty()) {
        return nullptr;
    }
    return WFMImage::imageFileNamed(bundle->bundlePath() + "/" + std::string(name));
}
