#include "WFMKit/WFMProtocolUtils.h"

#include "plat/Format.h"
#include "plat/StringUtils.h"

std::optional<std::string> WFMProtocolUtils::getComId(std::string_view nameSpace, std::string_view name) {
    if (plat::isBlank(nameSpace) || plat::isBlank(name)) {
        return std::nullopt;
    }
    return plat::format("%@.%@", plat::trimWhitespaceAndNewlines(nameSpace), plat::trimWhitespaceAndNewlines(name));
}
