#pragma once

#include <string>
#include <string_view>

#include "plat/Error.h"

// Adds one entry to an open minizip archive (`zip` is its zipFile handle):
// a folder entry, or a file streamed from disk in 64 KiB blocks and deflated.
// The entry carries the file's modification time and mode. Failures name the
// path or entry and use `errorDomain`.
plat::Status mup_zipAddEntry(void* zip, const std::string& path, const std::string& entryName, bool directory,
                             std::string_view errorDomain);
