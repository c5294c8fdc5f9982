#include "MUPFoundationUtils/NSFileManager+MUPHelper.h"

#include <filesystem>

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Bundle.h"
#include "plat/ExtendedAttributes.h"
#include "plat/StringUtils.h"

namespace fs = std::filesystem;

namespace {

bool itemExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// The position of the first "@2x" in any case, or npos.
std::size_t retinaMarker(const std::string& text) { return plat::lowercase(text).find("@2x"); }

}  // namespace

void mup_addDoNotBackupAttribute(const std::string& path) {
    auto status =
        plat::ExtendedAttributes::set(path, kMUPExcludedFromBackupAttribute, plat::dataFromString("com.apple.backupd"));
    if (!status) MUPLogDebug("error to set do not backup attribute, error = %@", status.error().description());
}

bool mup_addSkipBackupAttributeToItemAtURL(const std::string& path) {
    if (!itemExists(path)) return false;
    return plat::ExtendedAttributes::set(path, kMUPSkipBackupAttribute, plat::Data{1}).ok();
}

int mup_getSkipBackupAttributeToItemAtURL(const std::string& path) {
    if (!itemExists(path)) return 0;
    auto value = plat::ExtendedAttributes::get(path, kMUPSkipBackupAttribute);
    return value && value->size() == 1 ? 1 : -1;
}

bool mup_isItemSkipBackup(const std::string& path) { return mup_getSkipBackupAttributeToItemAtURL(path) == 1; }

bool mup_isFileExistInPath(const std::string& path) {
    std::error_code ec;
    if (!itemExists(path)) return false;
    const auto size = fs::file_size(path, ec);
    return !ec && size > 10;
}

bool mup_isRetinaFilePath(const std::string& path) {
    return retinaMarker(fs::path(path).filename().string()) != std::string::npos;
}

std::optional<std::string> mup_imageFilePathByFileName(const std::string& name, const std::string& extension,
                                                       bool isRetina) {
    if (name.empty() || extension.empty()) return std::nullopt;
    std::string base = name;
    if (const auto at = retinaMarker(base); at != std::string::npos) base.erase(at, 3);
    return (fs::path(plat::Bundle::mainBundle()->resourcePath()) / (base + (isRetina ? "@2x" : "") + "." + extension))
        .string();
}

std::optional<std::string> mup_imageFilePathByName(const std::string& fileName, bool isRetina) {
    if (fileName.empty()) return std::nullopt;
    const fs::path name(fileName);
    std::string extension = name.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return mup_imageFilePathByFileName(name.stem().string(), extension, isRetina);
}

bool mup_isRetinaImageFileOnly(const std::string& fileName) {
    const auto retina = mup_imageFilePathByName(fileName, true);
    const auto plain = mup_imageFilePathByName(fileName, false);
    return retina && plain && itemExists(*retina) && !itemExists(*plain);
}

bool mup_isImageFilePath(const std::string&, int) { return false; }
bool mup_isImageFileOnly(const std::string&, int) { return false; }
std::optional<std::string> mup_imageFilePathByFileName(const std::string&, const std::string&, int) {
    return std::nullopt;
}
std::optional<std::string> mup_imageFilePathByName(const std::string&, int) { return std::nullopt; }
