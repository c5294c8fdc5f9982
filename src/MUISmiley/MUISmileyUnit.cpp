#include "MUISmiley/MUISmileyUnit.h"

#include "MUPFoundationProfiler/MUPSystemConsole.h"

#include "MUISmiley/MUISmileyXml.h"
#include "MUISmileySDK/MUISmileyText.h"
#include "MUPFoundation/MUPI18nManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/StringUtils.h"

namespace xml = mui_smiley_xml;

std::shared_ptr<MUISmileyUnit> MUISmileyUnit::createObjWithContentsOfFile(const std::string& path) {
    if (path.empty()) return nullptr;
    const auto text = plat::FileManager::readTextFile(path);
    if (!text) {
        MUPLogError("Get xmlFile:[%@] fail!", path);
        return nullptr;
    }
    auto unit = std::make_shared<MUISmileyUnit>(Private{});
    unit->xmlFile_ = path;
    const auto doc = xml::parse(*text);
    if (!doc) return unit;
    for (const auto* child : xml::elementChildren(xmlDocGetRootElement(doc.get()))) {
        if (auto group = groupInfoWithXmlElement(child)) {
            unit->smileys_ = smileysWithXmlElement(child, group);
            group->setInfoDict({});
            unit->groupInfo_ = std::move(group);
            break;
        }
    }
    return unit;
}

std::shared_ptr<MUISmileyGroupInfo> MUISmileyUnit::groupInfoWithXmlElement(const xmlNode* element) {
    if (!xml::isNamed(element, "group")) return nullptr;
    const auto attr = [&](const char* name) { return xml::attribute(element, name).value_or(""); };
    MUISmileyGroupInfo::Fields f;
    f.groupId = attr("id");
    f.groupName = attr("name");
    f.type = attr("type");
    f.label = attr("label");
    f.intro = attr("intro");
    f.version = MUISmileyText::integerValue(attr("version"));
    f.normalImg = attr("normal_img");
    f.selectedImg = attr("selected_img");
    f.smileyExt = attr("smiley_ext");
    f.thumbExt = attr("thumb_ext");
    f.visable = MUISmileyText::boolValue(attr("visable"));
    f.order = MUISmileyText::integerValue(attr("order"));
    f.banner = attr("banner");
    f.cover = attr("cover");
    auto group = MUISmileyGroupInfo::make(std::move(f));
    group->setIsBundleEmotion(true);
    return group;
}

std::vector<std::shared_ptr<MUISmileyEmotionInfo>> MUISmileyUnit::smileysWithXmlElement(
    const xmlNode* element, const std::shared_ptr<MUISmileyGroupInfo>& groupInfo) {
    std::vector<std::shared_ptr<MUISmileyEmotionInfo>> out;
    for (const auto* child : xml::elementChildren(element)) {
        if (auto smiley = smileyInfoWithXmlElement(child, groupInfo)) out.push_back(std::move(smiley));
    }
    return out;
}

std::shared_ptr<MUISmileyEmotionInfo> MUISmileyUnit::smileyInfoWithXmlElement(
    const xmlNode* element, const std::shared_ptr<MUISmileyGroupInfo>& groupInfo) {
    if (!xml::isNamed(element, "smiley") || !groupInfo) return nullptr;
    const auto attr = [&](const char* name) { return xml::attribute(element, name).value_or(""); };
    auto emotion = MUISmileyEmotionInfo::initWithGroupId(
        groupInfo->groupId(), attr("id"), attr("filename") + "." + groupInfo->smileyExt(),
        attr("thumbnail") + "." + groupInfo->thumbExt(), attr("shortcuts"), smileyTipWithElement(element));
    emotion->setIsBundleEmotion(true);
    return emotion;
}

std::shared_ptr<MUISmileyEmotionTip> MUISmileyUnit::smileyTipWithElement(const xmlNode* element) {
    for (const auto* child : xml::elementChildren(element)) {
        if (!xml::isNamed(child, "tip")) continue;
        MUISmileyEmotionTip::Dict dict;
        for (const auto* language : xml::elementChildren(child)) {
            const std::string key = language->name ? reinterpret_cast<const char*>(language->name) : "";
            const std::string value = xml::text(language);
            if (key.empty() || value.empty()) continue;
            dict.emplace(key, value);
        }
        return MUISmileyEmotionTip::initWithDict(std::move(dict));
    }
    return nullptr;
}

std::shared_ptr<MUISmileyEmotionInfo> MUISmileyUnit::getEmotionForStrId(std::string_view strId) const {
    if (strId.empty()) {
        MUPSystemConsole::print("getTip with nil ID!!");
        return nullptr;
    }
    for (const auto& smiley : smileys_) {
        if (smiley->emotId() == strId) return smiley;
    }
    return nullptr;
}

std::optional<std::string> MUISmileyUnit::tipIn(const MUISmileyEmotionInfo& emotion, const std::string& language) {
    if (!emotion.tip()) return std::nullopt;
    const auto& dict = emotion.tip()->dict();
    const auto it = dict.find(language);
    return it == dict.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> MUISmileyUnit::getTip(std::string_view strId) const {
    const auto emotion = getEmotionForStrId(strId);
    return emotion ? tipIn(*emotion, currentTipLanguage()) : std::nullopt;
}

std::optional<std::string> MUISmileyUnit::getTip(std::size_t index) const {
    if (index >= smileys_.size()) return std::nullopt;
    return tipIn(*smileys_[index], currentTipLanguage());
}

std::optional<std::string> MUISmileyUnit::getSmileyImageFileNameByid(std::string_view strId) const {
    if (strId.empty()) {
        MUPSystemConsole::print("getSmileyFileName with nil ID!!");
        return std::nullopt;
    }
    for (const auto& smiley : smileys_) {
        if (smiley->emotId() == strId) return smiley->fileName();
    }
    return std::nullopt;
}

std::shared_ptr<MUISmileyEmotionInfo> MUISmileyUnit::getSmileyEmotionInfoByTip(std::string_view tip) const {
    if (tip.empty()) {
        MUPSystemConsole::print("getSmileyFileName with nil tip!!");
        return nullptr;
    }
    for (const auto& smiley : smileys_) {
        if (!smiley->tip()) continue;
        for (const auto& [language, text] : smiley->tip()->dict()) {
            if (text == tip) return smiley;
        }
    }
    return nullptr;
}

std::optional<std::string> MUISmileyUnit::getSmileyImageFileNameByTip(std::string_view tip) const {
    const auto emotion = getSmileyEmotionInfoByTip(tip);
    return emotion ? std::optional<std::string>(emotion->fileName()) : std::nullopt;
}

std::string MUISmileyUnit::systemLanguage() {
    const auto languages = plat::Bundle::preferredLanguages();
    const std::string first = languages.empty() ? std::string() : languages.front();
    if (plat::hasPrefix(first, "zh-Hans")) return "cn";
    if (plat::hasPrefix(first, "zh-Hant")) return "tw";
    if (plat::hasPrefix(first, "id")) return "ID";
    return "en";
}

std::string MUISmileyUnit::currentTipLanguage() {
    switch (MUPI18nManager::sharedManager()->currentLanguageType()) {
        case 0: return systemLanguage();
        case 1: return "cn";
        case 3: return "ID";
        default: return "en";
    }
}
