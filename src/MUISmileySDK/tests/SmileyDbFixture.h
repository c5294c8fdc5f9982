#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MUISmileySDK/MUISmileyDbManager.h"
#include "MUPFoundation/MUPI18nManager.h"
#include "plat/Bundle.h"
#include "plat/Sandbox.h"
#include "plat/StringUtils.h"
#include "plat/UserDefaults.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

// A fresh home and a fresh emoticon database manager per test; the sqlite3
// shell reads what the manager wrote.
class SmileyDbFixture : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        MUISmileyDbManager::resetForTesting();
        MUPI18nManager::resetSharedManagerForTesting();
        plat::Bundle::setPreferredLanguages({"en"});
    }
    void TearDown() override {
        MUISmileyDbManager::resetForTesting();
        MUPI18nManager::resetSharedManagerForTesting();
        plat::Bundle::setPreferredLanguages({});
    }

    // The in-app language as a new process finds it stored.
    static void setLanguageType(std::int64_t type) {
        (void)plat::UserDefaults(MUPI18nManager::kSuiteName).setInteger(type, MUPI18nManager::kCurrentLanguageKey);
        MUPI18nManager::resetSharedManagerForTesting();
    }

    static std::shared_ptr<MUISmileyDbManager> db() { return MUISmileyDbManager::instance(); }
    static std::string sandbox(std::int64_t env = 8) {
        return plat::Sandbox::documentsDirectory() + "/com.qj.im.muismiley.sandbox." + std::to_string(env);
    }
    static std::string dbPath(std::int64_t env = 8) { return sandbox(env) + "/MUISmiley.db"; }

    // The sqlite3 shell's answer to `sql` on `path`, without trailing line breaks.
    static std::string sqlite(const std::string& path, const std::string& sql) {
        const auto result = plat::test::runProgram({"sqlite3", "-batch", path, sql}, {.mergeErrors = true});
        EXPECT_TRUE(result.succeeded()) << result.output;
        return result.trimmedOutput();
    }
    static int count(const std::string& path, const std::string& sql) { return std::stoi(sqlite(path, sql)); }

    static std::shared_ptr<MUISmileyEmotionInfo> emotion(const std::string& group, const std::string& id,
                                                         MUISmileyEmotionTip::Dict tips = {}) {
        return MUISmileyEmotionInfo::initWithGroupId(group, id, id + ".png", id + "_t.png", "",
                                                     MUISmileyEmotionTip::initWithDict(std::move(tips)));
    }
    static std::vector<std::string> codes(const std::vector<std::shared_ptr<MUISmileyEmotionInfo>>& list) {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(e->code());
        return out;
    }
};
