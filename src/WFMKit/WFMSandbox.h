#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Object.h"

// The data directories of one component for one user: below the framework's
// data root (the documents folder's "weft_mill/data"), the component's id,
// then the user's unique name when there is one.
//
// Thread safety: the directory is worked out once under a lock; the fields
// are set before the sandbox is shared.
class WFMSandbox : public plat::Object {
public:
    static std::shared_ptr<WFMSandbox> sandboxWithComponentId(std::optional<std::string> componentId,
                                                              std::optional<std::string> uniqueUserName);
    // A sandbox with no component and no user; the data root is set.
    static std::shared_ptr<WFMSandbox> init();

    // The component's directory (see domainPathWithOriginPath), worked out
    // and created on first read, then kept.
    std::optional<std::string> dataPath();
    // None without a root; the root itself (nothing created) without a
    // component id; otherwise root/component[/user], created with its
    // parents and answered whether or not the creation worked.
    std::optional<std::string> domainPathWithOriginPath(const std::optional<std::string>& originPath) const;
    // True when the path exists; otherwise creates it with its parents and
    // answers whether that worked.
    static bool touch(const std::string& path);

    const std::optional<std::string>& componentId() const { return componentId_; }
    void setComponentId(std::optional<std::string> id) { componentId_ = std::move(id); }
    const std::optional<std::string>& uniqueUserName() const { return uniqueUserName_; }
    void setUniqueUserName(std::optional<std::string> name) { uniqueUserName_ = std::move(name); }
    const std::optional<std::string>& originDataPath() const { return originDataPath_; }
    void setOriginDataPath(std::optional<std::string> path) { originDataPath_ = std::move(path); }

private:
    WFMSandbox();

    std::optional<std::string> componentId_;
    std::optional<std::string> uniqueUserName_;
    std::optional<std::string> originDataPath_;
    std::mutex dataPathMutex_;
    std::optional<std::string> dataPath_;
};

// What a component offers for per-user data.
class WFMSandBoxDelegate {
public:
    virtual ~WFMSandBoxDelegate() = default;
    virtual std::shared_ptr<WFMSandbox> dataDirectorySanboxWithUniqueUserName(
        const std::optional<std::string>& uniqueUserName) = 0;
};
