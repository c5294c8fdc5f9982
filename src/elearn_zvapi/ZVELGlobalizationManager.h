#pragma once
// Base of every learning component's string manager. It resolves the bundle
// to read strings from (a custom string package the build added to the
// application, else the component's own resource bundle) once, and answers
// look-ups by key in the user's preferred language with the bundle's
// development language as fall-back. A key no table has answers itself.
//
// A custom string package "<id>_i18n.bundle" in the main bundle qualifies only
// when it holds an entry of its own name; the first qualifying package stays
// for the process, a second different one is ignored silently.
//
// Thread safety: look-ups may come from any thread; the resolved path and the
// process-wide custom path are guarded by a lock.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Object.h"

/// The custom-package rule shared by the string and theme managers: the path
/// is set, exists and holds an entry named like its own last component.
bool zvel_customPackageQualifies(const std::optional<std::string>& path);

/// The bundle resolution both managers share: the kept path when set; else
/// customParent/name when both are given and it exists; else `defaultPath`.
/// The result is kept in `kept`.
std::string zvel_resolveBundlePath(std::optional<std::string>& kept, const std::optional<std::string>& customParent,
                                   const std::optional<std::string>& name, const std::string& defaultPath);

class ZVELGlobalizationManager : public plat::Object {
public:
    ZVELGlobalizationManager() = default;

    // What a component's subclass answers.
    virtual std::optional<std::string> getComponentId() const { return std::nullopt; }
    virtual std::string getDefaulti18nBundlePath() const;

    /// Offers a custom string parent path (see above).
    static void setCustomei18nBundleParentPath(const std::optional<std::string>& path);
    static void setCustomei18nBundleParentPathWithCustomeId(const std::string& componentId);
    static std::optional<std::string> customei18nBundleParentPath();
    static void resetForTesting();

    std::optional<std::string> getCustomei18nBundleName() const;
    std::string geti18nBundlePath();
    std::optional<std::string> i18nBundlePath() const;

    std::string localStringByKey(const std::string& key);
    std::string localStringByKey(const std::string& key, const std::optional<std::string>& tableName);

private:
    mutable std::mutex mutex_;
    std::optional<std::string> i18nBundlePath_;
};

/// The ready-made string manager of the mutual component.
class ZVELGlobalizationManagerDemo : public ZVELGlobalizationManager {
public:
    ZVELGlobalizationManagerDemo();
    static const std::shared_ptr<ZVELGlobalizationManagerDemo>& sharedInstance();
    std::optional<std::string> getComponentId() const override { return std::string("com.qj.kxp.mutual-component"); }
    std::string getDefaulti18nBundlePath() const override;
};
