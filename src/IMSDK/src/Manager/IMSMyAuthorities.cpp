#include "IMSDK/src/Manager/IMSMyAuthorities.h"

#include "IMSDK/src/MyGroups/IMSMyAuthoritiesDao.h"

std::shared_ptr<IMSMyAuthorities> IMSMyAuthorities::sharedInstance() {
    static const std::shared_ptr<IMSMyAuthorities> shared(new IMSMyAuthorities());
    return shared;
}

bool IMSMyAuthorities::hasPhoneCallAuthority() {
    auto dao = std::make_shared<IMSMyAuthoritiesDao>();
    plat::Error error;
    bool failed = false;
    const plat::Value answer = dao->get(plat::Value(), "", &error);
    failed = !error.domain().empty() || error.code() != 0;
    if (failed || !answer.isDictionary()) return false;
    return answer.asDictionary().get("PHONE_CALL").asString() == "1";
}
