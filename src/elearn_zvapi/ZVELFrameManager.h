#pragma once
// The frame bundle (a bundle name under a parent path, the main bundle's by
// default) and the frame component identifier: process-wide values set
// during component start-up.
//
// Thread safety: any thread (guarded by a lock).

#include <optional>
#include <string>

class ZVELFrameManager {
public:
    /// Nothing for no name; otherwise stores the name and parent/name, and
    /// clears all three when nothing exists at that path.
    static void setFrameBundleName(const std::optional<std::string>& parentPath,
                                   const std::optional<std::string>& bundleName);
    static std::optional<std::string> getFrameBundleFullPath();
    static std::optional<std::string> getFrameBundleName();
    static void setFrameComponentId(const std::optional<std::string>& componentId);
    static std::optional<std::string> getFrameComponentId();
    static void resetForTesting();
};
