#include "MUPFoundationUtils/NSDateFormatter+MUPCreated.h"

plat::DateFormatter mup_ISO8601DateFormatter() {
    return plat::DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", plat::TimeZone::defaultTimeZone(),
                               plat::Locale("en_US_POSIX"));
}
