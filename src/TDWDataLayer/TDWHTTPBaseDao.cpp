#include "TDWDataLayer/TDWHTTPBaseDao.h"

void TDWHTTPBaseDao::setObjectId(std::string objectId) {
    std::lock_guard lock(mutex_);
    if (objectId.empty()) {
        objectId_.reset();
    } else {
        objectId_ = std::move(objectId);
    }
}

std::optional<std::string> TDWHTTPBaseDao::objectId() const {
    std::lock_guard lock(mutex_);
    return objectId_;
}
