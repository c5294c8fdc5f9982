#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "MUISmileySDK/MUISmileyGroupNameInfo.h"
#include "plat/Object.h"

// One emoticon group: a downloaded package or a set shipped in the
// application. Absent texts are empty texts here.
//
// The identity fields are fixed when the model is made; the settable ones
// (names, download state, position, flags) are set by whoever builds the
// model, before it is shared between threads.
class MUISmileyGroupInfo : public plat::Object {
    struct Private {};

public:
    using InfoDict = std::map<std::string, std::shared_ptr<MUISmileyGroupNameInfo>>;

    struct Fields {
        std::string groupId, groupName, type, label, intro;
        std::int64_t version = 0;
        std::string normalImg, selectedImg, smileyExt, thumbExt;
        bool visable = false;
        std::int64_t order = 0;
        std::string banner, cover;
    };

    MUISmileyGroupInfo(Private, Fields fields, InfoDict infoDict);

    static std::shared_ptr<MUISmileyGroupInfo> initWithGroupId(std::string groupId, std::string groupName,
                                                               std::string type, std::string label, std::string intro,
                                                               std::int64_t version, std::string normalImg,
                                                               std::string selectedImg, std::string smileyExt,
                                                               std::string thumbExt, bool visable, std::int64_t order,
                                                               std::string banner, std::string cover,
                                                               InfoDict infoDict = {});
    static std::shared_ptr<MUISmileyGroupInfo> make(Fields fields, InfoDict infoDict = {});

    std::string className() const override { return "MUISmileyGroupInfo"; }
    // Equal when every property value is equal.
    bool isEqual(const plat::Object& other) const override;

    const std::string& groupId() const { return f_.groupId; }
    // The current language's name info's name when there is one, else the field.
    std::string groupName() const;
    void setGroupName(std::string name) { f_.groupName = std::move(name); }
    const std::string& type() const { return f_.type; }
    std::string label() const;
    void setLabel(std::string label) { f_.label = std::move(label); }
    std::string intro() const;
    void setIntro(std::string intro) { f_.intro = std::move(intro); }
    std::int64_t version() const { return f_.version; }
    const std::string& normalImg() const { return f_.normalImg; }
    const std::string& selectedImg() const { return f_.selectedImg; }
    const std::string& smileyExt() const { return f_.smileyExt; }
    const std::string& thumbExt() const { return f_.thumbExt; }
    bool visable() const { return f_.visable; }
    std::int64_t order() const { return f_.order; }
    const std::string& banner() const { return f_.banner; }
    const std::string& cover() const { return f_.cover; }

    bool isBundleEmotion() const { return isBundleEmotion_; }
    void setIsBundleEmotion(bool value) { isBundleEmotion_ = value; }
    std::uint64_t downloadState() const { return downloadState_; }
    void setDownloadState(std::uint64_t value) { downloadState_ = value; }
    double downloadingProgress() const { return downloadingProgress_; }
    void setDownloadingProgress(double value) { downloadingProgress_ = value; }
    const std::string& groupPath() const { return groupPath_; }
    std::int64_t dbOrder() const { return dbOrder_; }
    void setDbOrder(std::int64_t value) { dbOrder_ = value; }
    std::int64_t uid() const { return 0; }
    std::int64_t feeState() const { return 0; }

    const InfoDict& infoDict() const { return infoDict_; }
    void setInfoDict(InfoDict infoDict) { infoDict_ = std::move(infoDict); }

    // The name info of the current language key, else of "en", else none.
    std::shared_ptr<MUISmileyGroupNameInfo> curLangInfo() const;
    static std::string systemLanguage();

private:
    Fields f_;
    InfoDict infoDict_;
    bool isBundleEmotion_ = false;
    std::uint64_t downloadState_ = 0;
    double downloadingProgress_ = 0;
    std::string groupPath_;
    std::int64_t dbOrder_ = 0;
};
