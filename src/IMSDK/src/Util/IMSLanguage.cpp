#include "IMSDK/src/Util/IMSLanguage.h"

#include "LanguageResource/LRLanguageManager.h"

// The language resources choose the language the same way; one rule serves both.
std::string IMSLanguage::currentLanguage() { return LRLanguageManager::mupLanguage(); }

std::string IMSLanguage::appLanguage() { return LRLanguageManager::appLanguage(); }
