#include "plat/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "ChildProcess.h"
#include "plat/FileManager.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/Object.h"
#include "plat/Sandbox.h"
#include "support/TestHome.h"

namespace plat {
namespace {

std::string python(const std::string& script, const std::string& argument) {
    std::string command = "python3 -c '" + script + "' '" + argument + "'";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

class UserDefaultsTest : public test::TestHomeFixture {};

struct Thing : Object {};

TEST_F(UserDefaultsTest, LanguageSuiteSurvivesANewProcess) {
    {
        UserDefaults language("com.qj.kxp.language");
        EXPECT_EQ(language.filePath(), Sandbox::preferencesDirectory() + "/com.qj.kxp.language.plist");
        EXPECT_EQ(language.integerForKey("CurrentLanguageKey"), 0);  // a fresh installation
        ASSERT_TRUE(language.setInteger(2, "CurrentLanguageKey"));
    }
    auto child = storage_test::runChild("defaults-read", {homePath(), "com.qj.kxp.language", "CurrentLanguageKey"});
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "2");

    // And back: another process writes, synchronize() here reads it.
    UserDefaults language("com.qj.kxp.language");
    auto writer = storage_test::runChild("defaults-write-integer",
                                         {homePath(), "com.qj.kxp.language", "CurrentLanguageKey", "4"});
    ASSERT_EQ(writer.exitCode, 0);
    EXPECT_EQ(language.integerForKey("CurrentLanguageKey"), 2);
    ASSERT_TRUE(language.synchronize());
    EXPECT_EQ(language.integerForKey("CurrentLanguageKey"), 4);
}

TEST_F(UserDefaultsTest, ValuesKeepTheirKindsInTheFile) {
    UserDefaults defaults("com.example.kinds");
    ASSERT_TRUE(defaults.setBool(true, "flag"));
    ASSERT_TRUE(defaults.setInteger(9007199254740993, "big"));
    ASSERT_TRUE(defaults.setDouble(0.5, "ratio"));
    ASSERT_TRUE(defaults.setString("中文", "text"));
    ASSERT_TRUE(defaults.setObject(Value(Data{0, 1, 2}), "bytes"));
    ASSERT_TRUE(defaults.setObject(Value(Date(1700000000)), "when"));
    ASSERT_TRUE(defaults.setObject(Value::dictionary({{"list", Value::array({1, "two"})}}), "nested"));

    const char* script =
        "import plistlib,sys,json;d=plistlib.load(open(sys.argv[1],\"rb\"));"
        "print(json.dumps({k:(type(v).__name__,v if not isinstance(v,(bytes,)) and k!=\"when\" else str(v)) "
        "for k,v in sorted(d.items())},ensure_ascii=False,sort_keys=True))";
    EXPECT_EQ(python(script, defaults.filePath()),
              "{\"big\": [\"int\", 9007199254740993], \"bytes\": [\"bytes\", \"b'\\\\x00\\\\x01\\\\x02'\"], "
              "\"flag\": [\"bool\", true], \"nested\": [\"dict\", {\"list\": [1, \"two\"]}], "
              "\"ratio\": [\"float\", 0.5], \"text\": [\"str\", \"中文\"], "
              "\"when\": [\"datetime\", \"2023-11-14 22:13:20\"]}\n");

    UserDefaults::resetForTesting();
    UserDefaults reread("com.example.kinds");
    EXPECT_EQ(reread.objectForKey("flag"), Value(true));
    EXPECT_EQ(reread.integerForKey("big"), 9007199254740993);
    EXPECT_EQ(reread.doubleForKey("ratio"), 0.5);
    EXPECT_EQ(reread.stringForKey("text"), "中文");
    EXPECT_EQ(reread.dataForKey("bytes"), (Data{0, 1, 2}));
    EXPECT_EQ(reread.objectForKey("when"), Value(Date(1700000000)));
    EXPECT_EQ(reread.dictionaryForKey("nested")["list"], Value::array({1, "two"}));
    EXPECT_TRUE(reread.arrayForKey("text").empty());  // another kind reads as empty
    EXPECT_TRUE(reread.dataForKey("text").empty());
}

TEST_F(UserDefaultsTest, ReadsAFileWrittenByAnotherTool) {
    std::string path = Sandbox::preferencesDirectory() + "/com.example.peer.plist";
    python(
        "import "
        "plistlib,sys,datetime;plistlib.dump({\"name\":\"peer\",\"count\":3,\"on\":False},open(sys.argv[1],\"wb\"))",
        path);
    UserDefaults peer("com.example.peer");
    EXPECT_EQ(peer.stringForKey("name"), "peer");
    EXPECT_EQ(peer.objectForKey("count"), Value(3));
    EXPECT_EQ(peer.objectForKey("on"), Value(false));
}

TEST_F(UserDefaultsTest, RemovalRegistrationAndRefusals) {
    UserDefaults defaults("com.example.misc");
    defaults.registerDefaults(Dictionary{{"volume", Value(7)}, {"name", Value("default")}});
    EXPECT_EQ(defaults.integerForKey("volume"), 7);
    ASSERT_TRUE(defaults.setInteger(3, "volume"));
    EXPECT_EQ(defaults.integerForKey("volume"), 3);
    EXPECT_EQ(defaults.dictionaryRepresentation(), (Dictionary{{"name", Value("default")}, {"volume", Value(3)}}));
    ASSERT_TRUE(defaults.removeObjectForKey("volume"));
    EXPECT_EQ(defaults.integerForKey("volume"), 7);  // the registered default again
    EXPECT_TRUE(defaults.objectForKey("missing").isNil());

    EXPECT_FALSE(defaults.setObject(Value::null(), "n"));
    EXPECT_FALSE(defaults.setObject(Value(std::make_shared<Thing>()), "o"));
    EXPECT_FALSE(defaults.setObject(Value::array({Value::null()}), "a"));
    EXPECT_TRUE(defaults.objectForKey("n").isNil());

    UserDefaults::resetForTesting();
    UserDefaults reread("com.example.misc");
    EXPECT_TRUE(reread.objectForKey("volume").isNil());  // registered defaults are never written
}

TEST_F(UserDefaultsTest, ObjectsOfASuiteShareValuesAndObservers) {
    UserDefaults a("com.example.shared"), b("com.example.shared");
    std::vector<std::string> heard;
    int posted = 0;
    auto subscription = NotificationCenter::defaultCenter().observe(kUserDefaultsDidChangeNotification, nullptr,
                                                                    nullptr, [&](const Notification&) { ++posted; });
    b.addObserver([&](const std::string& key, const Value& v) {
        heard.push_back(key + "=" + (v.isNil() ? std::string("(removed)") : v.asString()));
    });
    ASSERT_TRUE(a.setString("x", "k"));
    EXPECT_EQ(b.stringForKey("k"), "x");
    ASSERT_TRUE(a.removeObjectForKey("k"));
    EXPECT_EQ(heard, (std::vector<std::string>{"k=x", "k=(removed)"}));
    EXPECT_EQ(posted, 2);
    ASSERT_TRUE(a.removeObjectForKey("k"));  // nothing to remove: no change reported
    EXPECT_EQ(posted, 2);
}

TEST_F(UserDefaultsTest, StandardAndUnsafeSuiteNames) {
    auto standard = UserDefaults::standard();
    EXPECT_EQ(UserDefaults::standard(), standard);
    EXPECT_EQ(standard->filePath(), Sandbox::preferencesDirectory() + "/plat_storage_tests.plist");

    UserDefaults odd("../../escape");
    EXPECT_EQ(odd.filePath().rfind(Sandbox::preferencesDirectory() + "/suite-", 0), 0u) << odd.filePath();
    ASSERT_TRUE(odd.setBool(true, "b"));
    EXPECT_TRUE(FileManager::exists(odd.filePath()));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    UserDefaults defaults("com.example.threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&defaults, t] {
            UserDefaults own("com.example.threads");
            for (int i = 0; i < 20; ++i) {
                auto& target = i % 2 ? own : defaults;
                EXPECT_TRUE(target.setInteger(i, "t" + std::to_string(t) + "-" + std::to_string(i)));
                target.objectForKey("t0-0");
            }
        });
    }
    for (auto& th : threads) th.join();
    UserDefaults::resetForTesting();
    UserDefaults reread("com.example.threads");
    EXPECT_EQ(reread.dictionaryRepresentation().size(), 160u);
    EXPECT_EQ(reread.integerForKey("t7-19"), 19);
}

}  // namespace
}  // namespace plat
