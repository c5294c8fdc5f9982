// Text and box messages read in the user's language through the language
// manager, against a loopback agent service and the device-wide cache.

#include <gtest/gtest.h>

#include "IMSDK/src/Conversation/Message/IMSMessageFactory.h"
#include "IMSDK/src/Conversation/Message/IMSTextMessage.h"
#include "IMSDK/src/Manager/IMMessageDispatcher.h"
#include "IMSDKTestSupport.h"
#include "LanguageResource/LRLanguageManager.h"
#include "MUPFoundation/MUPI18nManager.h"
#include "plat/MainThread.h"
#include "support/RunProgram.h"
#include "support/TestServer.h"

namespace {

class RecordingDispatcher : public IMMessageDispatcher {
public:
    void postConnectionStatusChange(std::int64_t) override {}
    void postForceOffLine() override {}
    void postMessageSend(const std::shared_ptr<IMSMessage>&) override {}
    void postMessageReceive(const std::shared_ptr<IMSMessage>&) override {}
    void postBatchMessageReceive(const std::vector<std::shared_ptr<IMSMessage>>&, std::int32_t) override {}
    void postInboxMessageReceive(const std::vector<std::shared_ptr<IMSMessage>>&, std::int32_t) override {}
    void postFileStatusChange(const std::shared_ptr<IMSFile>&, const std::shared_ptr<IMSMessage>&) override {}
    void postConversationMessageRead(const std::string&) override {}
    void postMessageUnreadAmountChange(const std::shared_ptr<IMSConversation>&) override {}
    void postRecallMessage(const std::shared_ptr<IMSMessage>&) override {}
    void postMessageUpdated(const std::shared_ptr<IMSMessage>& message) override {
        updated.push_back(message);
        onMain.push_back(plat::MainThread::isCurrent());
    }
    std::vector<std::shared_ptr<IMSMessage>> updated;
    std::vector<bool> onMain;
};

class IMSLanguageTest : public ims::test::IMSDKFixture {
protected:
    void SetUp() override {
        IMSDKFixture::SetUp();
        const std::string bundle = plat::Bundle::mainBundle()->bundlePath() + "/LanguageResource.bundle";
        std::filesystem::create_directories(bundle);
        ASSERT_TRUE(plat::FileManager::writeFile(bundle + "/lr_settings.json",
                                                 "{\"agent\": {\"8\": \"" + server_.baseURL() + "\"}}")
                        .ok());
        std::filesystem::create_directories(homePath() + "/Documents");
        MUPI18nManager::resetSharedManagerForTesting();
        LRLanguageManager::resetForTesting();
        setLanguage(2);
        server_.onPattern("GET", "/v0.2/api/agents/langs/resources", [](const plat::test::RecordedRequest& request) {
            std::string items;
            if (request.query.find("12") != std::string::npos) items += "{\"12\": \"Hello\"}";
            if (request.query.find("13") != std::string::npos)
                items += std::string(items.empty() ? "" : ",") + "{\"13\": \"World\"}";
            return plat::test::Reply::json("{\"items\": [" + items + "]}");
        });
    }
    void TearDown() override {
        LRLanguageManager::resetForTesting();
        MUPI18nManager::resetSharedManagerForTesting();
        IMSDKFixture::TearDown();
    }
    static void setLanguage(std::int64_t type) {
        auto manager = MUPI18nManager::sharedManager();
        manager->setSupportedLanguages({"zh-CN", "en", "id", "th"});
        manager->setLanguageType(type);
        plat::test::runUntil([&] { return manager->currentLanguageType() == type; });
        ASSERT_EQ(manager->currentLanguageType(), type);
    }
    static std::string content(const std::string& languages, const std::string& body,
                               const std::string& defaults = "{\"12\": \"你好\", \"13\": \"世界\"}") {
        return "Content-Type:text/plain\r\nSupport-Languages:" + languages + "\r\nLanguage-Resource:" + defaults +
               "\r\n\r\n" + body;
    }
    // Lets the language queue finish and the main queue run what it sent.
    void settle() {
        ims::test::drain(LRLanguageManager::sharedInstance()->operateQueue());
        ims::test::drain(plat::DispatchQueue::main());
    }
    plat::test::TestServer server_;
};

TEST_F(IMSLanguageTest, DefaultsAtOnceThenTheUsersLanguageOnce) {
    auto dispatcher = std::make_shared<RecordingDispatcher>();
    auto message = std::dynamic_pointer_cast<IMSTextMessage>(
        IMSMessageFactory::messageWithContent(content("zh,en", "$12$ $13$"), 1));
    ASSERT_TRUE(message);
    message->setDispatcher(dispatcher);
    EXPECT_EQ(message->text(), "你好 世界");
    settle();
    EXPECT_EQ(message->text(), "Hello World");
    ASSERT_EQ(dispatcher->updated.size(), 1u);
    EXPECT_EQ(dispatcher->updated[0], message);
    EXPECT_TRUE(dispatcher->onMain[0]);
    ASSERT_EQ(server_.requestCount(), 1u);
    const auto request = *server_.lastRequest();
    EXPECT_EQ(request.path, "/v0.2/api/agents/langs/resources");
    EXPECT_EQ(request.query, "ids=12%2C13");

    // The same ids again come from the cache.
    auto second = std::dynamic_pointer_cast<IMSTextMessage>(
        IMSMessageFactory::messageWithContent(content("zh,en", "$13$, $12$"), 1));
    settle();
    EXPECT_EQ(second->text(), "World, Hello");
    EXPECT_EQ(server_.requestCount(), 1u);
    auto rows = plat::test::runProgram({"sqlite3", homePath() + "/Documents/language_resources.db",
                                        "SELECT resourceID, language, value FROM ResourcesCache ORDER BY resourceID"});
    EXPECT_EQ(rows.trimmedOutput(), "12|en|Hello\n13|en|World");
    auto key = plat::test::runProgram(
        {"sqlite3", homePath() + "/Documents/language_resources.db", "SELECT sql FROM sqlite_master"});
    EXPECT_NE(key.output.find("PRIMARY KEY (resourceID, language)"), std::string::npos) << key.output;
}

TEST_F(IMSLanguageTest, NoLookUpUnlessTheLanguageIsASupportedOneAfterTheFirst) {
    struct Case {
        const char* languages;
        std::int64_t type;
    };
    for (const Case& c : std::vector<Case>{{"zh, en", 2}, {"zh,en", 1}, {"zh,en", 4}}) {
        setLanguage(c.type);
        auto message = std::dynamic_pointer_cast<IMSTextMessage>(
            IMSMessageFactory::messageWithContent(content(c.languages, "$12$"), 1));
        settle();
        EXPECT_EQ(message->text(), "你好") << c.languages << " " << c.type;
    }
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(IMSLanguageTest, RepeatedPlaceholderAndMissingDefault) {
    auto twice = std::dynamic_pointer_cast<IMSTextMessage>(
        IMSMessageFactory::messageWithContent(content("zh,en", "$12$ and $12$"), 1));
    EXPECT_EQ(twice->text(), "你好 and 你好");
    settle();
    EXPECT_EQ(twice->text(), "Hello and Hello") << "one distinct id makes the answer complete";
    ASSERT_EQ(server_.requestCount(), 1u);
    EXPECT_EQ(server_.lastRequest()->query, "ids=12");

    auto missing = std::dynamic_pointer_cast<IMSBoxMessage>(IMSMessageFactory::messageWithContent(
        "Content-Type:box/xml\r\nSupport-Languages:zh,en\r\nLanguage-Resource:{\"12\": \"你好\"}\r\n\r\n"
        "<box>$12$ $13$</box>",
        1));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->text(), "<box>你好 $13$</box>");
    settle();
    EXPECT_EQ(missing->text(), "<box>Hello World</box>");
}

TEST_F(IMSLanguageTest, AMessageGoneBeforeTheAnswerIsNotTouched) {
    auto message = IMSMessageFactory::messageWithContent(content("zh,en", "$12$"), 1);
    message.reset();
    settle();
    EXPECT_EQ(server_.requestCount(), 1u);
}

}  // namespace
