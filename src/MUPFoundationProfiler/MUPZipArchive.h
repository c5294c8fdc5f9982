#pragma once

#include <string>

#include "plat/Error.h"

// Writes zip archives (deflate) with minizip.
class MUPZipArchive {
public:
    MUPZipArchive() = delete;

    // Zips every regular file below `directory` into a new archive at
    // `zipPath`, each entry named by its path relative to the folder. The
    // archive is complete when this answers success; on failure the partial
    // archive is removed. Symbolic links are not followed.
    static plat::Status createZipFileAtPath(const std::string& zipPath, const std::string& directory);
};
