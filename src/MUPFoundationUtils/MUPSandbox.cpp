#include "MUPFoundationUtils/MUPSandbox.h"

#include <array>
#include <filesystem>

#include "MUPFoundationUtils/NSString+MUPEncrypt.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"

namespace fs = std::filesystem;

namespace {

struct BaseDirectories {
    std::mutex mutex;
    std::optional<std::array<std::string, 7>> paths;
};

BaseDirectories& bases() {
    static BaseDirectories b;
    return b;
}

void setUpBaseDirectories() {
    auto& b = bases();
    std::lock_guard lock(b.mutex);
    if (b.paths) return;
    const auto documents = plat::Sandbox::documentsDirectory();
    b.paths = std::array<std::string, 7>{
        plat::Bundle::mainBundle()->bundlePath(),
        documents,
        (fs::path(documents) / "Inbox").string(),
        plat::Sandbox::libraryDirectory(),
        (fs::path(documents) / "Preferences").string(),
        plat::Sandbox::cachesDirectory(),
        plat::Sandbox::temporaryDirectory(),
    };
}

// One path component made of outside text: the text itself when it is a
// plain file name, else its digest.
std::string component(const std::string& text) {
    if (plat::SafePath::isSafeFileName(text)) return text;
    return mup_md5String32(text).value_or("0");
}

}  // namespace

MUPSandbox::MUPSandbox() { setUpBaseDirectories(); }

const std::shared_ptr<MUPSandbox>& MUPSandbox::sharedInstance() {
    static const std::shared_ptr<MUPSandbox> instance = init();
    return instance;
}

std::shared_ptr<MUPSandbox> MUPSandbox::init() { return std::shared_ptr<MUPSandbox>(new MUPSandbox()); }

std::shared_ptr<MUPSandbox> MUPSandbox::sandboxWithDomain(std::string domain, std::string uniqueUserName) {
    auto sandbox = init();
    sandbox->setDomain(std::move(domain));
    sandbox->setUniqueUserName(std::move(uniqueUserName));
    return sandbox;
}

void MUPSandbox::resetBaseDirectoriesForTesting() {
    auto& b = bases();
    std::lock_guard lock(b.mutex);
    b.paths.reset();
}

std::string MUPSandbox::path(std::optional<std::string>& field, Base base) {
    {
        std::lock_guard lock(mutex_);
        if (field) return *field;
    }
    std::string origin;
    {
        auto& b = bases();
        std::lock_guard lock(b.mutex);
        if (b.paths) origin = (*b.paths)[static_cast<std::size_t>(base)];
    }
    auto computed = domainPathWithOriginPath(origin).value_or(origin);
    std::lock_guard lock(mutex_);
    if (!field) field = std::move(computed);
    return *field;
}

void MUPSandbox::set(std::optional<std::string>& field, std::string path) {
    std::lock_guard lock(mutex_);
    field = std::move(path);
}

std::string MUPSandbox::appPath() { return path(appPath_, Base::application); }
std::string MUPSandbox::docPath() { return path(docPath_, Base::documents); }
std::string MUPSandbox::docInboxPath() { return path(docInboxPath_, Base::documentsInbox); }
std::string MUPSandbox::libPath() { return path(libPath_, Base::library); }
std::string MUPSandbox::libPrefPath() { return path(libPrefPath_, Base::preferences); }
std::string MUPSandbox::libCachePath() { return path(libCachePath_, Base::caches); }
std::string MUPSandbox::tmpPath() { return path(tmpPath_, Base::temporary); }

void MUPSandbox::setAppPath(std::string path) { set(appPath_, std::move(path)); }
void MUPSandbox::setDocPath(std::string path) { set(docPath_, std::move(path)); }
void MUPSandbox::setDocInboxPath(std::string path) { set(docInboxPath_, std::move(path)); }
void MUPSandbox::setLibPath(std::string path) { set(libPath_, std::move(path)); }
void MUPSandbox::setLibPrefPath(std::string path) { set(libPrefPath_, std::move(path)); }
void MUPSandbox::setLibCachePath(std::string path) { set(libCachePath_, std::move(path)); }
void MUPSandbox::setTmpPath(std::string path) { set(tmpPath_, std::move(path)); }

std::string MUPSandbox::domain() const {
    std::lock_guard lock(mutex_);
    return domain_;
}

void MUPSandbox::setDomain(std::string domain) {
    std::lock_guard lock(mutex_);
    domain_ = std::move(domain);
}

std::string MUPSandbox::uniqueUserName() const {
    std::lock_guard lock(mutex_);
    return uniqueUserName_;
}

void MUPSandbox::setUniqueUserName(std::string uniqueUserName) {
    std::lock_guard lock(mutex_);
    uniqueUserName_ = std::move(uniqueUserName);
}

std::optional<std::string> MUPSandbox::domainPathWithOriginPath(const std::optional<std::string>& originPath) {
    if (!originPath) return std::nullopt;
    const auto owner = domain();
    const auto user = uniqueUserName();
    if (owner.empty() || user.empty()) return originPath;
    const auto result = (fs::path(*originPath) / component(owner) / component(user)).string();
    touch(result);
    return result;
}

bool MUPSandbox::touch(const std::string& path) {
    if (plat::FileManager::exists(path)) return true;
    return plat::FileManager::createDirectory(path, true).ok();
}
