#include "MUPFoundationUtils/NSNumber+MUPHelper.h"

#include <cmath>

#include "plat/Format.h"

namespace {

double roundedToTenths(double value) { return std::trunc(value * 10 + 0.5) / 10; }

}  // namespace

std::string mup_fileSizeString(double bytes) {
    if (!(bytes > 0)) return "0B";
    if (bytes < 1024) return plat::format("%.1fB", bytes);
    const double kibibytes = roundedToTenths(bytes / 1024);
    if (kibibytes < 1024) return plat::format("%.1fKB", kibibytes);
    return plat::format("%.1fMB", roundedToTenths(bytes / 1048576));
}
