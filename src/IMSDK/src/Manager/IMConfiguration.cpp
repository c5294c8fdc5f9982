#include "IMSDK/src/Manager/IMConfiguration.h"

#include "plat/Format.h"

std::shared_ptr<IMConfiguration> IMConfiguration::configurationWithUid(std::uint64_t uid) {
    auto configuration = std::make_shared<IMConfiguration>();
    configuration->sandBox_ =
        IMSSandBox::initWithDomain(kSandBoxDomain, plat::format("%llu", static_cast<unsigned long long>(uid)));
    configuration->uid_ = uid;
    return configuration;
}
