#include "MUISmiley/MUISmileyEmotionInfo+MUIPath.h"
#include "MUISmiley/MUISmileyGroupInfo+MUIPath.h"
#include "MUISmiley/MUISmileyPreassignInfo.h"
#include "MUISmileySDK/MUISmileyEnvironment.h"
#include "WFMKit/WFMComponentBase.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/SafePath.h"
#include "plat/URLCharacterSet.h"

namespace {

constexpr const char* kBundleFormat = "MUISmileyBundle.bundle/%@";

std::int64_t environment() { return WFMComponentBase::getEnvironmnent(); }

// The relative path of a built-in file: inside the preassigned group's folder
// (under `subfolder` when given), else inside the emoticon bundle.
std::optional<std::string> builtInRelativePath(std::string_view groupId, std::string_view subfolder,
                                               std::string_view name) {
    if (!plat::SafePath::isSafeFileName(name)) return std::nullopt;
    auto& preassign = MUISmileyPreassignInfo::sharedInstance();
    if (const auto folder = preassign.groupPath(groupId)) {
        std::string relative = *folder + "/";
        if (!subfolder.empty()) relative += std::string(subfolder) + "/";
        return relative + std::string(name);
    }
    return plat::format(kBundleFormat, std::string(name));
}

std::optional<std::string> bundleResource(const std::string& relative) {
    return plat::Bundle::mainBundle()->pathForResource(relative, "");
}

// `name` inside `subfolder` of a downloaded package's existing folder.
std::optional<std::string> downloadedPath(std::string_view groupId, std::string_view subfolder, std::string_view name) {
    if (name.empty() || !plat::SafePath::isSafeFileName(name)) return std::nullopt;
    const auto folder = mui_downloadedGroupFolder(groupId);
    if (!folder) return std::nullopt;
    std::string relative = subfolder.empty() ? std::string(name) : std::string(subfolder) + "/" + std::string(name);
    auto joined = plat::SafePath::join(*folder, relative);
    if (!joined) return std::nullopt;
    return *joined;
}

std::string segment(std::string_view text) {
    return plat::stringByAddingPercentEncoding(text, plat::URLCharacterSet::unreserved());
}

std::string emotUrl(const MUISmileyEmotionInfo& emotion, int thumb) {
    return plat::format("%@/emot?code=%@&platform=IOS&thumb=%d",
                        MUISmileyEnvironment::smileyHostWithType(environment()), segment(emotion.code()), thumb);
}

std::optional<std::string> emotionPath(const MUISmileyEmotionInfo& emotion, const char* subfolder,
                                       const std::string& name) {
    if (emotion.isBundleEmotion()) {
        const auto relative = builtInRelativePath(emotion.groupId(), subfolder, name);
        return relative ? bundleResource(*relative) : std::nullopt;
    }
    return downloadedPath(emotion.groupId(), subfolder, name);
}

}  // namespace

std::optional<std::string> mui_downloadedGroupFolder(std::string_view groupId) {
    if (!plat::SafePath::isSafeFileName(groupId)) return std::nullopt;
    const auto sandbox = MUISmileyEnvironment::smileyPathWithType(environment());
    auto folder = plat::SafePath::join(sandbox, groupId);
    if (!folder || !plat::FileManager::isDirectory(*folder)) return std::nullopt;
    return *folder;
}

std::optional<std::string> pathWithFileName(const MUISmileyGroupInfo& group, std::string_view name) {
    if (group.isBundleEmotion()) {
        const auto relative = builtInRelativePath(group.groupId(), "", name);
        if (!relative) return std::nullopt;
        if (auto full = bundleResource(*relative)) return full;
        return relative;
    }
    return downloadedPath(group.groupId(), "", name);
}

std::optional<std::string> normalImgPath(const MUISmileyGroupInfo& group) {
    return pathWithFileName(group, group.normalImg());
}
std::optional<std::string> selectedImgPath(const MUISmileyGroupInfo& group) {
    return pathWithFileName(group, group.selectedImg());
}
std::optional<std::string> bannerLocalPath(const MUISmileyGroupInfo& group) {
    return pathWithFileName(group, group.banner());
}
std::optional<std::string> coverLocalPath(const MUISmileyGroupInfo& group) {
    return pathWithFileName(group, group.cover());
}

std::string bannerUrlString(const MUISmileyGroupInfo& group) {
    return plat::format("%@/packages/%@/files/banner?platform=IOS",
                        MUISmileyEnvironment::smileyHostWithType(environment()), segment(group.groupId()));
}

std::string coverUrlString(const MUISmileyGroupInfo& group) {
    return plat::format("%@/packages/%@/files/cover?platform=IOS",
                        MUISmileyEnvironment::smileyHostWithType(environment()), segment(group.groupId()));
}

std::optional<std::string> fileLocalPath(const MUISmileyEmotionInfo& emotion) {
    return emotionPath(emotion, "res", emotion.fileName());
}

std::optional<std::string> thumbnailLocalPath(const MUISmileyEmotionInfo& emotion) {
    return emotionPath(emotion, "thumbnail_res", emotion.thumbnail());
}

std::string fileUrl(const MUISmileyEmotionInfo& emotion) { return emotUrl(emotion, 0); }
std::string thumbnailUrl(const MUISmileyEmotionInfo& emotion) { return emotUrl(emotion, 1); }
