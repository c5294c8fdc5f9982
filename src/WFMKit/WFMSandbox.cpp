#include "WFMKit/WFMSandbox.h"

#include <filesystem>
#include <system_error>

#include "MUPFoundationUtils/NSBundle+MUPSandbox.h"

namespace fs = std::filesystem;

WFMSandbox::WFMSandbox() : originDataPath_((fs::path(mup_documentsDirectory()) / "weft_mill/data").string()) {}

std::shared_ptr<WFMSandbox> WFMSandbox::init() { return std::shared_ptr<WFMSandbox>(new WFMSandbox()); }

std::shared_ptr<WFMSandbox> WFMSandbox::sandboxWithComponentId(std::optional<std::string> componentId,
                                                               std::optional<std::string> uniqueUserName) {
    auto sandbox = init();
    sandbox->componentId_ = std::move(componentId);
    sandbox->uniqueUserName_ = std::move(uniqueUserName);
    return sandbox;
}

std::optional<std::string> WFMSandbox::dataPath() {
    std::lock_guard lock(dataPathMutex_);
    if (!dataPath_) {
        dataPath_ = domainPathWithOriginPath(originDataPath_);
    }
    return dataPath_;
}

std::optional<std::string> WFMSandbox::domainPathWithOriginPath(const std::optional<std::string>& originPath) const {
    if (!originPath) {
        return std::nullopt;
    }
    if (!componentId_ || componentId_->empty()) {
        return originPath;
    }
    fs::path path = fs::path(*originPath) / *componentId_;
    if (uniqueUserName_ && !uniqueUserName_->empty()) {
        path /= *uniqueUserName_;
    }
    (void)touch(path.string());
    return path.string();
}

bool WFMSandbox::touch(const std::string& path) {
    std::error_code error;
    if (fs::exists(path, error)) {
        return true;
    }
    return fs::create_directories(path, error) && !error;
}
