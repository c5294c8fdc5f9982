#pragma once

#include "plat/DateFormatter.h"

// A new formatter for "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ" with the locale
// "en_US_POSIX" in the device's time zone.
plat::DateFormatter mup_ISO8601DateFormatter();
