#pragma once
// The per-user folders of the messaging engine. The domain is the given one
// in environment 8 and "<domain>.<environment>" elsewhere; below it a folder
// named by the user id, in the documents, caches and temporary folders. The
// documents folder holds "audio", "file" and "pic" with "thumb",
// "fullScreen" and "grpAvatar".
//
// Creating a sandbox creates every folder and empties the group-avatar
// folder (cached group avatars last until the next sign-in); the other
// folders are only ever created. A folder that cannot be created keeps its
// path (writes into it fail later).
//
// Thread safety: made on one thread and afterwards read from any; the lazy
// creation of a folder is guarded by the sandbox's lock and repeats
// harmlessly.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Object.h"

class IMSSandBox : public plat::Object {
public:
    static std::shared_ptr<IMSSandBox> initWithDomain(const std::string& domain, const std::string& uid);

    std::string className() const override { return "IMSSandBox"; }

    const std::string& domain() const { return domain_; }
    const std::string& uid() const { return uid_; }

    std::string docPath();
    std::string cachePath();
    std::string tmpPath();
    void setDocPath(std::string path);
    void setCachePath(std::string path);
    void setTmpPath(std::string path);

    std::string audioPath();
    std::string filePath();
    std::string pictureDirectory();
    std::string thumbPictureDirectory();
    std::string fullScreenPictureDirectory();
    std::string groupAvatarDirectory();

    /// YES when `path` exists; otherwise creates it as a folder with its parents
    /// and answers whether that worked.
    static bool touch(const std::string& path);

private:
    // The stored path of `slot`, else `compute()` created and stored; with
    // `recreate`, a stored folder that has gone is created again.
    std::string lazyPath(std::optional<std::string>& slot, const std::string& computed, bool recreate);

    std::string domain_;
    std::string uid_;
    std::mutex mutex_;  // guards the paths below
    std::optional<std::string> docPath_, cachePath_, tmpPath_, audioPath_, filePath_, pictureDirectory_,
        thumbPictureDirectory_, fullScreenPictureDirectory_, groupAvatarDirectory_;
};
