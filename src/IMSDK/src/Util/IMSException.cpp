#include "IMSDK/src/Util/IMSException.h"

#include "plat/Format.h"

std::string IMSException::description() const { return plat::format("%@: %@", name_, reason_.value_or("")); }

plat::Dictionary IMSException::userInfo() const {
    plat::Dictionary out;
    for (const auto& [key, value] : entries_) out.set(key, value);
    return out;
}
