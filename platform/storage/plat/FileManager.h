#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Data.h"
#include "plat/Date.h"
#include "plat/Error.h"

namespace plat {

/// What `FileManager::attributes` reports of one item (the item itself, a
/// symbolic link is not followed).
struct FileAttributes {
    enum class Type { Regular, Directory, SymbolicLink, Other };

    Type type = Type::Other;
    std::uint64_t size = 0;
    Date modificationDate;
    mode_t permissions = 0;  // the 12 permission bits
};

/// How `FileManager::writeFile` writes.
struct WriteOptions {
    /// Write a temporary file beside the target and rename it over the target,
    /// so readers see the old or the new content, never a part.
    bool atomic = true;
    /// Permission bits of a newly written file.
    mode_t permissions = 0644;
};

/// File-system helpers with errors as values (POSIX domain, errno as code,
/// the path under "NSFilePath").
///
/// Stateless and thread safe; concurrent changes to the same paths by other
/// threads or processes are the callers' business.
class FileManager {
public:
    FileManager() = delete;

    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);

    /// Makes the folder; with `withIntermediates` also its missing parents,
    /// and an existing folder counts as success.
    static Result<void> createDirectory(const std::string& path, bool withIntermediates = true);

    /// Removes a file, a link or a whole folder tree. A missing item is an error.
    static Result<void> remove(const std::string& path);

    /// Moves (renames) an item; fails when something exists at `to`. Moves
    /// across file systems by copying and removing.
    static Result<void> move(const std::string& from, const std::string& to);

    /// Copies a file or a whole folder tree (links copied as links); fails
    /// when something exists at `to`.
    static Result<void> copy(const std::string& from, const std::string& to);

    /// Names of the items in a folder, sorted, without "." and "..".
    static Result<std::vector<std::string>> contentsOfDirectory(const std::string& path);

    static Result<FileAttributes> attributes(const std::string& path);

    /// Sets the modification date of an item.
    static Result<void> setModificationDate(const std::string& path, Date date);

    static Result<Data> readFile(const std::string& path);
    static Result<std::string> readTextFile(const std::string& path);

    static Result<void> writeFile(const std::string& path, std::string_view bytes, WriteOptions options = {});
    static Result<void> writeFile(const std::string& path, const Data& bytes, WriteOptions options = {});

    /// Appends to a file, creating it (mode 0644) when missing.
    static Result<void> appendToFile(const std::string& path, std::string_view bytes);
};

}  // namespace plat
