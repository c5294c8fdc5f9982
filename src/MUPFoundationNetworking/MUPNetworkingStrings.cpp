#include "MUPFoundationNetworking/MUPNetworkingStrings.h"

#include "MUPFoundation/MUPI18nManager.h"
#include "MUPFoundation/NSString+MUPPrivate.h"

std::string MUPNetworkingString(const std::string& key) {
    return mup_localizedStringWithKey(key, nullptr, MUPI18nManager::currentLanguageDirectory());
}
