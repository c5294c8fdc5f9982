#include "UCExtend/UCUser+UCEHelper.h"

#include "MUPFoundation/MUPI18nManager.h"
#include "UCSDK/UCUser.h"
#include "plat/Bundle.h"
#include "plat/Json.h"

namespace {

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string textOf(const plat::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isNumber()) return plat::Json::write(value).valueOr("");
    return "";
}

}  // namespace

bool uce_prefersChineseNames() {
    const std::int64_t type = MUPI18nManager::sharedManager()->currentLanguageType();
    if (type == MUPLanguageTypeChinese) return true;
    if (type != MUPLanguageTypeFollowSystem) return false;
    const auto languages = plat::Bundle::preferredLanguages();
    return !languages.empty() && languages.front().rfind("zh", 0) == 0;
}

std::string uce_displayName(const UCUser& user) {
    const std::string nick = user.nickName();
    if (!isBlank(nick)) return nick;
    const plat::Value org = user.orgExInfo();
    if (org.isDictionary()) {
        const std::string key = uce_prefersChineseNames() ? "real_name" : "real_name_full";
        for (const std::string& candidate : {key, "org." + key, std::string("org_user_code")}) {
            const std::string text = textOf(org[candidate]);
            if (!isBlank(text)) return text;
        }
    }
    return std::to_string(user.uid());
}
