#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "MUISmileySDK/MUISmileyEmotionTip.h"
#include "plat/Object.h"

// One emoticon: its group id and emoticon id, its code "[group:emot]", its
// files and its tips. Absent texts are empty texts here.
class MUISmileyEmotionInfo : public plat::Object {
    struct Private {};

public:
    MUISmileyEmotionInfo(Private, std::string groupId, std::string emotId, std::string fileName, std::string thumbnail,
                         std::string shortcuts, std::shared_ptr<MUISmileyEmotionTip> tip);

    static std::shared_ptr<MUISmileyEmotionInfo> initWithGroupId(std::string groupId, std::string emotId,
                                                                 std::string fileName, std::string thumbnail,
                                                                 std::string shortcuts,
                                                                 std::shared_ptr<MUISmileyEmotionTip> tip);
    // Drops every "[" and "]", splits the rest at ":"; none when the code is
    // empty or gives fewer than two parts; else the first two parts.
    static std::shared_ptr<MUISmileyEmotionInfo> initWithCode(std::string_view code);

    std::string className() const override { return "MUISmileyEmotionInfo"; }
    std::string description() const override { return code_; }

    const std::string& code() const { return code_; }
    const std::string& groupId() const { return groupId_; }
    const std::string& emotId() const { return emotId_; }
    const std::string& fileName() const { return fileName_; }
    const std::string& thumbnail() const { return thumbnail_; }
    const std::string& shortcuts() const { return shortcuts_; }
    const std::shared_ptr<MUISmileyEmotionTip>& tip() const { return tip_; }

    bool isBundleEmotion() const { return isBundleEmotion_; }
    void setIsBundleEmotion(bool value) { isBundleEmotion_ = value; }
    const std::string& specialString() const { return specialString_; }
    void setSpecialString(std::string value) { specialString_ = std::move(value); }

    // The code the collected list uses: `code` when not empty, else
    // "[groupId:emotId]".
    std::string collectedCode() const;

private:
    std::string groupId_, emotId_, fileName_, thumbnail_, shortcuts_;
    std::shared_ptr<MUISmileyEmotionTip> tip_;
    std::string code_;
    bool isBundleEmotion_ = false;
    std::string specialString_;
};
