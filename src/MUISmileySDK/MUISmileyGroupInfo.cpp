#include "MUISmileySDK/MUISmileyGroupInfo.h"

#include "MUISmileySDK/MUISmileyLanguage.h"

MUISmileyGroupInfo::MUISmileyGroupInfo(Private, Fields fields, InfoDict infoDict)
    : f_(std::move(fields)), infoDict_(std::move(infoDict)) {}

std::shared_ptr<MUISmileyGroupInfo> MUISmileyGroupInfo::initWithGroupId(
    std::string groupId, std::string groupName, std::string type, std::string label, std::string intro,
    std::int64_t version, std::string normalImg, std::string selectedImg, std::string smileyExt, std::string thumbExt,
    bool visable, std::int64_t order, std::string banner, std::string cover, InfoDict infoDict) {
    Fields f{std::move(groupId),
             std::move(groupName),
             std::move(type),
             std::move(label),
             std::move(intro),
             version,
             std::move(normalImg),
             std::move(selectedImg),
             std::move(smileyExt),
             std::move(thumbExt),
             visable,
             order,
             std::move(banner),
             std::move(cover)};
    return make(std::move(f), std::move(infoDict));
}

std::shared_ptr<MUISmileyGroupInfo> MUISmileyGroupInfo::make(Fields fields, InfoDict infoDict) {
    return std::make_shared<MUISmileyGroupInfo>(Private{}, std::move(fields), std::move(infoDict));
}

std::shared_ptr<MUISmileyGroupNameInfo> MUISmileyGroupInfo::curLangInfo() const {
    const auto* found = MUISmileyLanguage::lookUp(infoDict_);
    return found ? *found : nullptr;
}

std::string MUISmileyGroupInfo::systemLanguage() { return MUISmileyLanguage::systemLanguage(); }

std::string MUISmileyGroupInfo::groupName() const {
    const auto info = curLangInfo();
    return info ? info->name().value_or("") : f_.groupName;
}

std::string MUISmileyGroupInfo::label() const {
    const auto info = curLangInfo();
    return info ? info->label().value_or("") : f_.label;
}

std::string MUISmileyGroupInfo::intro() const {
    const auto info = curLangInfo();
    return info ? info->intro().value_or("") : f_.intro;
}

bool MUISmileyGroupInfo::isEqual(const plat::Object& other) const {
    const auto* o = dynamic_cast<const MUISmileyGroupInfo*>(&other);
    if (!o) return false;
    const auto& a = f_;
    const auto& b = o->f_;
    if (a.groupId != b.groupId || a.groupName != b.groupName || a.type != b.type || a.label != b.label ||
        a.intro != b.intro || a.version != b.version || a.normalImg != b.normalImg || a.selectedImg != b.selectedImg ||
        a.smileyExt != b.smileyExt || a.thumbExt != b.thumbExt || a.visable != b.visable || a.order != b.order ||
        a.banner != b.banner || a.cover != b.cover) {
        return false;
    }
    if (isBundleEmotion_ != o->isBundleEmotion_ || downloadState_ != o->downloadState_ ||
        downloadingProgress_ != o->downloadingProgress_ || groupPath_ != o->groupPath_ || dbOrder_ != o->dbOrder_) {
        return false;
    }
    if (infoDict_.size() != o->infoDict_.size()) return false;
    for (const auto& [key, info] : infoDict_) {
        const auto it = o->infoDict_.find(key);
        if (it == o->infoDict_.end() || !info != !it->second) return false;
        if (info && !info->isEqual(*it->second)) return false;
    }
    return true;
}
