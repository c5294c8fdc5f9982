#pragma once
// File operations of the file transmission: move and copy that never
// overwrite (an existing target makes the file take the next numbered name,
// "a.txt" → "a(1).txt" → "a(2).txt"), file size and MD5.
//
// The free name is taken atomically (a no-replace rename or an exclusive
// create), so two transfers finishing at once cannot overwrite each other.
//
// Stateless and thread safe.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "plat/Error.h"

inline constexpr const char* CFTFileHelperDomain = "CFTFileHelperDomain";

class CFTFileHelper {
public:
    /// (final path or none, error or none); called before the operation returns.
    using Completion = std::function<void(const std::optional<std::string>&, const std::optional<plat::Error>&)>;

    CFTFileHelper() = delete;

    static void moveFileFrom(const std::string& sourcePath, const std::string& targetPath,
                             const Completion& completion);
    static void copyFileFrom(const std::string& sourcePath, const std::string& targetPath,
                             const Completion& completion);
    static void handleFileFrom(const std::string& sourcePath, const std::string& targetPath, bool isCopy,
                               const Completion& completion);
    /// "a.txt" → "a(1).txt", "a(1).txt" → "a(2).txt", "b" → "b(1)".
    static std::string getRenamePathForPath(const std::string& path);
    static std::uint64_t fileSizeForPath(const std::string& path);
    /// 32 lower-case hex digits, read in pieces; none when unreadable.
    static std::optional<std::string> fileMd5WithPath(const std::string& path);
};
