#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MUISmileySDK/MUISmileyEmotionInfo.h"
#include "MUISmileySDK/MUISmileyGroupInfo.h"
#include "plat/Object.h"

typedef struct _xmlNode xmlNode;

// One emoticon set read from a "smiley.xml" file: its group (the first
// "group" child of the root) and the group's emoticons in file order.
//
// Read once and never changed afterwards, so any thread may read it.
class MUISmileyUnit : public plat::Object {
    struct Private {};

public:
    explicit MUISmileyUnit(Private) {}

    std::string className() const override { return "MUISmileyUnit"; }

    // The unit of a file; none for an empty path or a file that cannot be
    // read as UTF-8 text (logged "Get xmlFile:[%@] fail!"). Text that is not
    // well-formed XML, or has no "group", gives a unit without group.
    static std::shared_ptr<MUISmileyUnit> createObjWithContentsOfFile(const std::string& path);
    static std::shared_ptr<MUISmileyGroupInfo> groupInfoWithXmlElement(const xmlNode* element);
    static std::vector<std::shared_ptr<MUISmileyEmotionInfo>> smileysWithXmlElement(
        const xmlNode* element, const std::shared_ptr<MUISmileyGroupInfo>& groupInfo);
    static std::shared_ptr<MUISmileyEmotionInfo> smileyInfoWithXmlElement(
        const xmlNode* element, const std::shared_ptr<MUISmileyGroupInfo>& groupInfo);
    static std::shared_ptr<MUISmileyEmotionTip> smileyTipWithElement(const xmlNode* element);

    const std::shared_ptr<MUISmileyGroupInfo>& groupInfo() const { return groupInfo_; }
    const std::vector<std::shared_ptr<MUISmileyEmotionInfo>>& smileys() const { return smileys_; }
    const std::string& xmlFile() const { return xmlFile_; }
    std::string showImageName() const { return groupInfo_ ? groupInfo_->normalImg() : std::string(); }
    std::string showHighLightImageName() const { return groupInfo_ ? groupInfo_->selectedImg() : std::string(); }

    std::shared_ptr<MUISmileyEmotionInfo> getEmotionForStrId(std::string_view strId) const;
    // The emoticon's tip in the current tip language (no fallback).
    std::optional<std::string> getTip(std::string_view strId) const;
    std::optional<std::string> getTip(std::size_t index) const;
    std::optional<std::string> getSmileyImageFileNameByid(std::string_view strId) const;
    // The first emoticon with this tip in any language (exact comparison).
    std::shared_ptr<MUISmileyEmotionInfo> getSmileyEmotionInfoByTip(std::string_view tip) const;
    std::optional<std::string> getSmileyImageFileNameByTip(std::string_view tip) const;

    // The device's tip language: "zh-Hans…" "cn", "zh-Hant…" "tw", "id…"
    // "ID", else "en".
    static std::string systemLanguage();
    // The in-app language's tip key: 1 "cn", 3 "ID", 0 the device's, else "en".
    static std::string currentTipLanguage();

private:
    static std::optional<std::string> tipIn(const MUISmileyEmotionInfo& emotion, const std::string& language);

    std::shared_ptr<MUISmileyGroupInfo> groupInfo_;
    std::vector<std::shared_ptr<MUISmileyEmotionInfo>> smileys_;
    std::string xmlFile_;
};
