#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Object.h"

// The directories the application keeps its files in, per owner ("domain",
// by convention the owning component's reverse-domain identifier) and per
// user (by convention the signed-in user's id, "0" for shared data).
//
// With both a domain and a user name set, every path is
// <base>/<domain>/<user name> and is created on first read; with either
// missing, every path is the base itself. The bases are fixed once per
// process: the application package, Documents, Documents/Inbox, Library,
// Documents/Preferences, Library/Caches and the temporary folder.
//
// A domain or user name that is not a plain file name (empty components,
// "..", "/", control characters) is replaced by its MD5 digest, so a path
// never leaves its base and users never share a folder.
//
// Thread safety: every member may be called from any thread; each object
// guards its fields with its own lock.
class MUPSandbox : public plat::Object {
public:
    static const std::shared_ptr<MUPSandbox>& sharedInstance();
    static std::shared_ptr<MUPSandbox> sandboxWithDomain(std::string domain, std::string uniqueUserName);
    static std::shared_ptr<MUPSandbox> init();

    // Lazily computed from the matching base; an explicitly set value stays.
    std::string appPath();
    std::string docPath();
    std::string docInboxPath();
    std::string libPath();
    std::string libPrefPath();
    std::string libCachePath();
    std::string tmpPath();

    void setAppPath(std::string path);
    void setDocPath(std::string path);
    void setDocInboxPath(std::string path);
    void setLibPath(std::string path);
    void setLibPrefPath(std::string path);
    void setLibCachePath(std::string path);
    void setTmpPath(std::string path);

    std::string domain() const;
    void setDomain(std::string domain);
    std::string uniqueUserName() const;
    void setUniqueUserName(std::string uniqueUserName);

    // Nothing for no origin; the origin itself without a domain or user;
    // otherwise origin/domain/user, created (the outcome is not reported).
    std::optional<std::string> domainPathWithOriginPath(const std::optional<std::string>& originPath);
    // True when something exists at the path; otherwise creates the folder
    // with its parents and answers whether that worked.
    bool touch(const std::string& path);

    std::string className() const override { return "MUPSandbox"; }

    // Tests: the bases are computed again on the next init (for a new home).
    static void resetBaseDirectoriesForTesting();

private:
    MUPSandbox();

    enum class Base { application, documents, documentsInbox, library, preferences, caches, temporary };
    std::string path(std::optional<std::string>& field, Base base);
    void set(std::optional<std::string>& field, std::string path);

    mutable std::mutex mutex_;
    std::optional<std::string> appPath_;
    std::optional<std::string> docPath_;
    std::optional<std::string> docInboxPath_;
    std::optional<std::string> libPath_;
    std::optional<std::string> libPrefPath_;
    std::optional<std::string> libCachePath_;
    std::optional<std::string> tmpPath_;
    std::string domain_;
    std::string uniqueUserName_;
};
