#include "ContentServiceSDK/CSAccessObjects.h"

#include "ContentServiceSDK/CSEnvironment.h"

std::string CSRestDao::resourceURI() const {
    auto base =
        host_ == Host::API ? CSEnvironment::currentAPIURL() : CSEnvironment::currentUploadURLWithIndex(0, false);
    if (!base) return {};
    std::string out = template_;
    out.replace(out.find("%@"), 2, *base);
    return out;
}
