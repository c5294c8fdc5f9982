#include "WFMKit/WFMPageWrapper.h"

std::shared_ptr<WFMPageWrapper> WFMPageWrapper::initWithController(std::shared_ptr<plat::Object> controller) {
    std::shared_ptr<WFMPageWrapper> wrapper(new WFMPageWrapper());
    wrapper->controller_ = std::move(controller);
    return wrapper;
}

void WFMPageWrapper::setParam(const std::string& key, const plat::Value& value) {
    params_.set(key, value.isNil() ? plat::Value("") : value);
}
