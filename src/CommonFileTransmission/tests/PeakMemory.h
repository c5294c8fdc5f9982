#pragma once
// The process's peak resident memory, from the platform's resource usage.

#include <sys/resource.h>

#include <cstdint>

inline std::uint64_t peakResidentBytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // Linux reports KiB
}
