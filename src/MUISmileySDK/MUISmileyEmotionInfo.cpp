#include "MUISmileySDK/MUISmileyEmotionInfo.h"

#include <vector>

#include "MUISmileySDK/MUISmileyLanguage.h"
#include "plat/Format.h"

std::optional<std::string> MUISmileyEmotionTip::tipString() const {
    const auto* found = MUISmileyLanguage::lookUp(dict_);
    return found ? std::optional<std::string>(*found) : std::nullopt;
}

std::string MUISmileyEmotionTip::systemLanguage() { return MUISmileyLanguage::systemLanguage(); }

MUISmileyEmotionInfo::MUISmileyEmotionInfo(Private, std::string groupId, std::string emotId, std::string fileName,
                                           std::string thumbnail, std::string shortcuts,
                                           std::shared_ptr<MUISmileyEmotionTip> tip)
    : groupId_(std::move(groupId)),
      emotId_(std::move(emotId)),
      fileName_(std::move(fileName)),
      thumbnail_(std::move(thumbnail)),
      shortcuts_(std::move(shortcuts)),
      tip_(std::move(tip)),
      code_(plat::format("[%@:%@]", groupId_, emotId_)) {}

std::shared_ptr<MUISmileyEmotionInfo> MUISmileyEmotionInfo::initWithGroupId(std::string groupId, std::string emotId,
                                                                            std::string fileName, std::string thumbnail,
                                                                            std::string shortcuts,
                                                                            std::shared_ptr<MUISmileyEmotionTip> tip) {
    return std::make_shared<MUISmileyEmotionInfo>(Private{}, std::move(groupId), std::move(emotId), std::move(fileName),
                                                  std::move(thumbnail), std::move(shortcuts), std::move(tip));
}

std::shared_ptr<MUISmileyEmotionInfo> MUISmileyEmotionInfo::initWithCode(std::string_view code) {
    if (code.empty()) return nullptr;
    std::string bare;
    bare.reserve(code.size());
    for (char c : code) {
        if (c != '[' && c != ']') bare.push_back(c);
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto colon = bare.find(':', start);
        parts.push_back(bare.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2) return nullptr;
    return initWithGroupId(parts[0], parts[1], "", "", "", nullptr);
}

std::string MUISmileyEmotionInfo::collectedCode() const {
    return code_.empty() ? plat::format("[%@:%@]", groupId_, emotId_) : code_;
}
