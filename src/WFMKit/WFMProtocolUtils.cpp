#include "WFMKit/WFMProtocolUtils.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/Format.h"
#include "plat/StringUtils.h"

std::optional<std::string> WFMProtocolUtils::getComId(std::string_view nameSpace, std::string_view name) {
    if (mup_stringIsEmpty(plat::Value(nameSpace)) || mup_stringIsEmpty(plat::Value(name))) {
        return std::nullopt;
    }
    return plat::format("%@.%@", plat::trimWhitespaceAndNewlines(nameSpace), plat::trimWhitespaceAndNewlines(name));
}
