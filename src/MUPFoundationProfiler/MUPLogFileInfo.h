#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plat/Date.h"

// What the log-file manager knows of one file in its folder: path, name,
// dates, size and the archived mark.
//
// The archived mark is an extended attribute of the file ("user.mup.log.archived"),
// so it survives restarts and travels with renames.
//
// A value type; its attributes are read from the file system when asked
// (creation date once, then kept). Not thread safe.
class MUPLogFileInfo {
public:
    // Stored in the "user." namespace of the extended attributes.
    static constexpr const char* kArchivedAttributeName = "mup.log.archived";

    explicit MUPLogFileInfo(std::string filePath);

    const std::string& filePath() const { return filePath_; }
    std::string fileName() const;
    // Extension without the dot ("log", "gz"), empty when there is none.
    std::string pathExtension() const;

    bool exists() const;
    // The file's birth time when the file system records one, else its last
    // modification time. Nothing when the file is missing.
    std::optional<plat::Date> creationDate() const;
    std::optional<plat::Date> modificationDate() const;
    std::uint64_t fileSize() const;
    // Seconds from the creation date to the platform clock's now.
    double age() const;

    bool isArchived() const;
    // Sets or clears the mark; false when the file system refused.
    bool setIsArchived(bool archived);

    // Renames the file within its folder; the info then follows the new path.
    bool renameFile(const std::string& newFileName);

    // Forgets the kept creation date (after the file changed under it).
    void reset();

private:
    std::string filePath_;
    mutable std::optional<plat::Date> creationDate_;
};
