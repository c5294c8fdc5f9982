#include "IMSDK/src/MyGroups/IMSMyAuthoritiesDao.h"

#include "IMSDK/src/IMEnvironment/IMEnvironment.h"
#include "plat/Format.h"

std::string IMSMyAuthoritiesDao::resourceURI() const {
    return plat::format("%@/api/authorities", IMEnvironment::imToolHost());
}
