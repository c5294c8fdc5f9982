#pragma once
// Language switches for tests of the in-app language and of what reads it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "MUPFoundation/MUPI18nManager.h"
#include "support/RunLoopPump.h"

namespace mup::test {

// The shared manager, offering Simplified Chinese and English.
inline std::shared_ptr<MUPI18nManager> managerWithLanguages() {
    auto manager = MUPI18nManager::sharedManager();
    manager->setSupportedLanguageWithDescription({{"zh-CN", "中文"}, {"en", "English"}});
    return manager;
}

// Switches the in-app language and runs the main loop until it is in force.
inline void switchLanguageTo(std::int64_t type) {
    auto manager = MUPI18nManager::sharedManager();
    manager->setLanguageType(type);
    ASSERT_TRUE(plat::test::runUntil([&] { return manager->currentLanguageType() == type; }));
}

}  // namespace mup::test
