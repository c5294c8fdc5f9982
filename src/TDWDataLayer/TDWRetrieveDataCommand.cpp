#include "TDWDataLayer/TDWRetrieveDataCommand.h"

#include "TDWDataLayer/TDWCommandHandler.h"
#include "plat/Exception.h"
#include "plat/Format.h"

plat::Value TDWRetrieveDataCommand::params() const {
    std::lock_guard lock(mutex_);
    return params_;
}

void TDWRetrieveDataCommand::setParams(plat::Value params) {
    std::lock_guard lock(mutex_);
    params_ = std::move(params);
}

bool TDWRetrieveDataCommand::isForced() const {
    std::lock_guard lock(mutex_);
    return isForced_;
}

void TDWRetrieveDataCommand::setIsForced(bool forced) {
    std::lock_guard lock(mutex_);
    isForced_ = forced;
}

std::shared_ptr<TDWRetrieveListener> TDWRetrieveDataCommand::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

void TDWRetrieveDataCommand::setListener(std::shared_ptr<TDWRetrieveListener> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void TDWRetrieveDataCommand::retrieveDataWithListener(const std::shared_ptr<TDWRetrieveListener>&, const plat::Value&,
                                                      bool) {
    throw plat::Exception(plat::kInternalInconsistencyException,
                          plat::format("必须在子类中重写该方法：%@", "retrieveDataWithListener:params:isForced:"));
}

void TDWRetrieveDataCommand::postWithListener(const std::shared_ptr<TDWRetrieveListener>& listener,
                                              const plat::Value& params, bool isForced) {
    auto self = std::dynamic_pointer_cast<TDWRetrieveDataCommand>(shared_from_this());
    TDWCommandHandler::runCommand(self, listener, params, isForced);
}
