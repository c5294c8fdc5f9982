#include "UCSDK/UCRestDao.h"

#include "UCSDK/UCEnvironment.h"

std::shared_ptr<UCRestDao> UCRestDao::withPath(std::string path) {
    return std::make_shared<UCRestDao>(std::move(path));
}

std::string UCRestDao::resourceURI() const {
    auto base = UCEnvironment::currentAPIURL();
    return base ? *base + path_ : std::string();
}
