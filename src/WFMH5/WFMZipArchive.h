#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/Error.h"

// Zip archives of a page's files (deflate, minizip).
//
// Packing writes the archive under a temporary name beside the target and
// renames it into place only when it is complete. Unpacking first checks
// every entry and refuses the whole archive, writing nothing, when one entry
// is a symbolic link or has a name that is empty, absolute, holds a ".."
// component, a backslash or a NUL; each entry is then placed with the safe
// join below the destination folder, so nothing can land outside it.
// Archives past the limits (entry count, unpacked size of one entry and of
// all together, checked on the sizes the archive declares and again on the
// bytes actually inflated) are refused with the same failure.
//
// Stateless; every operation may run on any thread.
// What one archive may unpack to.
struct WFMZipLimits {
    std::uint64_t entries = 20000;
    std::uint64_t entryBytes = 512ull << 20;
    std::uint64_t totalBytes = 1ull << 30;
};

class WFMZipArchive {
public:
    static constexpr const char* kErrorDomain = "WFMZipArchive";

    WFMZipArchive() = delete;

    // An archive at `zipPath` holding each file under its own name.
    static plat::Status createZipFileAtPath(const std::string& zipPath, const std::vector<std::string>& files);
    // An archive at `zipPath` holding the folder's whole contents below the
    // folder's own name (directory entries included, so empty folders
    // survive). Symbolic links are left out.
    static plat::Status createZipFileAtPath(const std::string& zipPath, const std::string& directory,
                                            bool keepParentDirectory);
    using Limits = WFMZipLimits;

    // Unpacks every entry below `destination` (created when missing),
    // replacing existing files.
    static plat::Status unzipFileAtPath(const std::string& zipPath, const std::string& destination,
                                        const Limits& limits = Limits());

    // Whether an entry name may be unpacked (see above).
    static bool isSafeEntryName(const std::string& name);
};
