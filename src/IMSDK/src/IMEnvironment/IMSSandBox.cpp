#include "IMSDK/src/IMEnvironment/IMSSandBox.h"

#include "IMSDK/src/IMEnvironment/IMEnvironment.h"
#include "IMSDK/src/Util/IMLog.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Sandbox.h"

namespace {

std::string joined(const std::string& base, const std::string& domain, const std::string& uid) {
    const bool slash = !base.empty() && base.back() == '/';
    return base + (slash ? "" : "/") + domain + "/" + uid;
}

}  // namespace

std::shared_ptr<IMSSandBox> IMSSandBox::initWithDomain(const std::string& domain, const std::string& uid) {
    auto sandbox = std::make_shared<IMSSandBox>();
    const std::int64_t environment = IMEnvironment::currentEnvironment();
    sandbox->domain_ = environment == 8 ? domain : plat::format("%@.%ld", domain, static_cast<long>(environment));
    sandbox->uid_ = uid;
    (void)sandbox->docPath();
    (void)sandbox->cachePath();
    (void)sandbox->tmpPath();
    (void)sandbox->audioPath();
    (void)sandbox->filePath();
    (void)sandbox->pictureDirectory();
    (void)sandbox->thumbPictureDirectory();
    {
        // Group avatars last until the next sign-in.
        const std::string avatars = sandbox->docPath() + "/pic/grpAvatar";
        (void)plat::FileManager::remove(avatars);
        touch(avatars);
        std::lock_guard lock(sandbox->mutex_);
        sandbox->groupAvatarDirectory_ = avatars;
    }
    (void)sandbox->fullScreenPictureDirectory();
    IMLogInfo("%@ path:%@", sandbox->description(), sandbox->docPath());
    return sandbox;
}

std::string IMSSandBox::lazyPath(std::optional<std::string>& slot, const std::string& computed, bool recreate) {
    std::lock_guard lock(mutex_);
    if (slot) {
        if (recreate) touch(*slot);
        return *slot;
    }
    touch(computed);
    slot = computed;
    return computed;
}

std::string IMSSandBox::docPath() {
    return lazyPath(docPath_, joined(plat::Sandbox::documentsDirectory(), domain_, uid_), false);
}
std::string IMSSandBox::cachePath() {
    return lazyPath(cachePath_, joined(plat::Sandbox::cachesDirectory(), domain_, uid_), false);
}
std::string IMSSandBox::tmpPath() {
    return lazyPath(tmpPath_, joined(plat::Sandbox::temporaryDirectory(), domain_, uid_), false);
}

void IMSSandBox::setDocPath(std::string path) {
    std::lock_guard lock(mutex_);
    docPath_ = std::move(path);
}
void IMSSandBox::setCachePath(std::string path) {
    std::lock_guard lock(mutex_);
    cachePath_ = std::move(path);
}
void IMSSandBox::setTmpPath(std::string path) {
    std::lock_guard lock(mutex_);
    tmpPath_ = std::move(path);
}

std::string IMSSandBox::audioPath() { return lazyPath(audioPath_, docPath() + "/audio", true); }
std::string IMSSandBox::filePath() { return lazyPath(filePath_, docPath() + "/file", true); }
std::string IMSSandBox::pictureDirectory() { return lazyPath(pictureDirectory_, docPath() + "/pic", true); }
std::string IMSSandBox::thumbPictureDirectory() {
    return lazyPath(thumbPictureDirectory_, docPath() + "/pic/thumb", true);
}
std::string IMSSandBox::fullScreenPictureDirectory() {
    return lazyPath(fullScreenPictureDirectory_, docPath() + "/pic/fullScreen", true);
}

std::string IMSSandBox::groupAvatarDirectory() {
    std::lock_guard lock(mutex_);
    return groupAvatarDirectory_.value_or("");
}

bool IMSSandBox::touch(const std::string& path) {
    if (plat::FileManager::exists(path)) return true;
    return plat::FileManager::createDirectory(path, true).ok();
}
