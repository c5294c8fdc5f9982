#include "MUISmiley/MUISmileyPreassignInfo.h"

#include <algorithm>

#include "MUISmiley/MUISmileyXml.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Format.h"

MUISmileyPreassignInfo& MUISmileyPreassignInfo::sharedInstance() {
    static MUISmileyPreassignInfo* instance = new MUISmileyPreassignInfo();
    return *instance;
}

std::vector<std::string> MUISmileyPreassignInfo::groups() {
    std::lock_guard lock(mutex_);
    if (groupIds_) return *groupIds_;
    const auto folder = plat::format("%@_skin.bundle/emotions/%@", kComponentId, "emotions");
    const auto path = plat::Bundle::mainBundle()->pathForResource(folder, "xml");
    if (!path) return {};
    std::vector<std::string> ids;
    if (const auto bytes = plat::FileManager::readTextFile(*path)) {
        if (const auto doc = mui_smiley_xml::parse(*bytes)) {
            for (const auto* group : mui_smiley_xml::elementChildren(xmlDocGetRootElement(doc.get()))) {
                if (!mui_smiley_xml::isNamed(group, "group")) continue;
                if (auto id = mui_smiley_xml::attribute(group, "groupId")) ids.push_back(std::move(*id));
            }
        }
    }
    groupIds_ = std::move(ids);
    return *groupIds_;
}

bool MUISmileyPreassignInfo::containsGroup(std::string_view groupId) {
    const auto ids = groups();
    return std::find(ids.begin(), ids.end(), groupId) != ids.end();
}

std::optional<std::string> MUISmileyPreassignInfo::groupPath(std::string_view groupId) {
    if (!containsGroup(groupId)) return std::nullopt;
    return plat::format("%@_skin.bundle/emotions/%@", kComponentId, std::string(groupId));
}

void MUISmileyPreassignInfo::resetForTesting() {
    std::lock_guard lock(mutex_);
    groupIds_.reset();
}
