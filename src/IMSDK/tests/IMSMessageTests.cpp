// Content texts, the base message, addresses, the factory and the message
// kinds without attachments.

#include <gtest/gtest.h>

#include <filesystem>

#include "IMSDK/src/Conversation/Message/IMSEventMessage.h"
#include "IMSDK/src/Conversation/Message/IMSMessageFactory.h"
#include "IMSDK/src/Conversation/Message/IMSSystemMessage.h"
#include "IMSDK/src/Conversation/Message/IMSTextMessage.h"
#include "IMSDK/src/Conversation/Message/IMSURI.h"
#include "IMSDKTestSupport.h"
#include "MUISmiley/MUISmileyManager.h"
#include "plat/Bundle.h"
#include "plat/Json.h"
#include "support/RunProgram.h"

namespace {

using ims::test::IMSDKFixture;

// python3 splits a content text at the first CR LF CR LF and prints the header
// lines and the body as JSON.
plat::Value splitInPython(const std::string& content) {
    static const char* script =
        "import sys, json\n"
        "data = sys.stdin.buffer.read()\n"
        "head, sep, body = data.partition(b'\\r\\n\\r\\n')\n"
        "lines = [l.decode() for l in head.split(b'\\r\\n')] if sep else []\n"
        "print(json.dumps({'lines': sorted(lines), 'body': body.decode() if sep else ''}))\n";
    plat::test::ProgramOptions options;
    options.input = content;
    auto result = plat::test::runProgram({"python3", "-c", script}, options);
    EXPECT_TRUE(result.succeeded()) << result.output;
    auto parsed = plat::Json::parse(result.output);
    return parsed ? parsed.value() : plat::Value();
}

plat::Value expectedSplit(std::vector<std::string> lines, const std::string& body) {
    std::sort(lines.begin(), lines.end());
    plat::Array array;
    for (auto& line : lines) array.push_back(plat::Value(line));
    return plat::Value(plat::Dictionary{{"lines", plat::Value(array)}, {"body", plat::Value(body)}});
}

TEST(IMSContentText, SplitTable) {
    struct Case {
        const char* name;
        std::string content;
        IMSContentHeader header;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"plain", "Content-Type:text/plain\r\n\r\nhello", {{"Content-Type", "text/plain"}}, "hello"},
        {"blanks", " \tContent-Type \t: \t text/plain \t\r\n\r\nx", {{"Content-Type", "text/plain"}}, "x"},
        {"value with colons", "Content-Type:a:b:c\r\n\r\nx", {{"Content-Type", "a:b:c"}}, "x"},
        {"line without colon", "garbage\r\nContent-Type:t\r\n\r\nx", {{"Content-Type", "t"}}, "x"},
        {"repeated name", "A:1\r\nA:2\r\n\r\nx", {{"A", "2"}}, "x"},
        {"no empty line", "Content-Type:text/plain\r\nhello", {}, ""},
        {"body keeps its own empty line", "A:1\r\n\r\nx\r\n\r\ny", {{"A", "1"}}, "x\r\n\r\ny"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IMSMessage::headerFromContent(c.content), c.header) << c.name;
        EXPECT_EQ(IMSMessage::bodyFromContent(c.content), c.body) << c.name;
    }
}

TEST(IMSContentText, BuildersWriteWhatPythonSplitsTheSameWay) {
    auto plain = IMSTextMessage::messageWithText("hi there");
    auto mentions = IMSTextMessage::messageWithText("hi", "34,56");
    auto box = IMSBoxMessage::messageWithText("<box data-replaceid=\"k\"/>");
    auto event = IMSEventMessage::messageWithHeader({{"Content-Type", "event/json"}, {"X-A", "1"}}, "{\"a\":1}");
    auto custom = IMSCustomMessage::messageWithType("SHAKE_WINDOW", "");
    ASSERT_TRUE(plain && mentions && box && event && custom);
    EXPECT_EQ(splitInPython(plain->content()), expectedSplit({"Content-Type:text/plain"}, "hi there"));
    EXPECT_EQ(splitInPython(mentions->content()), expectedSplit({"Content-Type:text/plain", "Content-At:34,56"}, "hi"));
    EXPECT_EQ(splitInPython(box->content()), expectedSplit({"Content-Type:box/xml"}, "<box data-replaceid=\"k\"/>"));
    EXPECT_EQ(splitInPython(event->content()), expectedSplit({"Content-Type:event/json", "X-A:1"}, "{\"a\":1}"));
    const plat::Value customSplit = splitInPython(custom->content());
    EXPECT_EQ(customSplit.asDictionary().get("lines"), plat::Value(plat::Array{plat::Value("Content-Type:ctl/json")}));
    // The same split on our side.
    for (const auto& message : std::vector<std::shared_ptr<IMSMessage>>{plain, mentions, box, event, custom}) {
        const plat::Value python = splitInPython(message->content());
        EXPECT_EQ(IMSMessage::bodyFromContent(message->content()), python.asDictionary().get("body").asString());
        EXPECT_EQ(IMSMessage::headerFromContent(message->content()).size(),
                  python.asDictionary().get("lines").asArray().size());
    }
}

TEST(IMSBaseMessage, InitialValues) {
    IMSMessage message;
    EXPECT_EQ(message.conversationId(), "");
    ASSERT_TRUE(message.sender());
    EXPECT_EQ(message.sender()->uriString(), "");
    EXPECT_EQ(message.status(), 1);
    EXPECT_TRUE(message.replaceTime());
    EXPECT_FALSE(message.isRead());
    EXPECT_EQ(message.messageType(), 0);
    EXPECT_TRUE(message.header().empty());
}

TEST(IMSBaseMessage, EqualityHashAndClone) {
    auto a = std::make_shared<IMSTextMessage>();
    auto b = std::make_shared<IMSTextMessage>();
    a->setConversationId("12");
    b->setConversationId("12");
    EXPECT_TRUE(a->isEqual(*b)) << "both unsaved";
    a->setMsgId(1000);
    b->setMsgId(2000);
    EXPECT_FALSE(a->isEqualToMessage(b)) << "unsaved messages compare by msgId";
    b->setMsgId(1000);
    EXPECT_TRUE(a->isEqualToMessage(b));
    a->setDbId(5);
    b->setDbId(6);
    EXPECT_FALSE(a->isEqualToMessage(b)) << "saved messages compare by row id";
    EXPECT_FALSE(a->isEqual(*b));

    auto base = std::make_shared<IMSMessage>();
    base->setConversationId("12");
    base->setDbId(5);
    EXPECT_TRUE(base->isEqual(*a)) << "a subclass message equals a base one with the base as receiver";
    EXPECT_FALSE(a->isEqual(*base));
    EXPECT_FALSE(base->isEqualToMessage(a)) << "exact class only";

    EXPECT_EQ(a->hash(), static_cast<std::size_t>(5ULL ^ (12ULL << 32)));
    auto other = std::make_shared<IMSMessage>();
    other->setConversationId("abc");
    other->setDbId(7);
    EXPECT_EQ(other->hash(), 7u);

    auto received = IMSMessageFactory::messageWithContent("Content-Type:text/plain\r\nX:1\r\n\r\nhello", 0);
    ASSERT_TRUE(received);
    received->setConversationId("12");
    received->setDbId(9);
    received->setMsgId(3000);
    received->setTime(77ULL << 32);
    received->setSender(IMSURI::initWithStringUid("1001"));
    auto clone = received->cloneMessage();
    auto text = std::dynamic_pointer_cast<IMSTextMessage>(clone);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hello");
    EXPECT_EQ(text->header(), (IMSContentHeader{{"Content-Type", "text/plain"}, {"X", "1"}}));
    EXPECT_EQ(text->content(), received->content());
    EXPECT_EQ(text->dbId(), 0u);
    EXPECT_EQ(text->msgId(), 0u);
    EXPECT_EQ(text->time(), 0u);
    EXPECT_EQ(text->conversationId(), "");
    EXPECT_EQ(text->sender()->uriString(), "");
}

TEST(IMSBaseMessage, AtIdsLiveInTheHeader) {
    IMSMessage message;
    message.setAtIds("34,56");
    EXPECT_EQ(message.header().at("Content-At"), "34,56");
    message.setAtIds("");
    EXPECT_FALSE(message.header().contains("Content-At"));
}

TEST(IMSHTMLEntities, DecoderTable) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a&amp;b", "a&b"},
        {"&quot;&lt;&gt;", "\"<>"},
        {"&#20013;", "中"},
        {"&#x41;&#X41;", "AA"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&nbsp;", "&nbsp;"},
        {"&apos;", "&apos;"},
        {"&#12", "&#12"},
        {"&#-5;", "&#-5;"},
        {"& b", "& b"},
        {"end&", "end&"},
        {"&#1114112;", "&#1114112;"},
        {"&#xD800;", "&#xD800;"},
        {"&#99999999999999999999;", "&#99999999999999999999;"},
        {"&#;x", "&#;x"},
        {"&AMP;", "&AMP;"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(stringByDecodingHTMLEntities(input), expected) << input;
}

// A look-up double: agents by id, the official accounts, the server's answers.
class LookupDouble : public IMSAgentLookup {
public:
    std::shared_ptr<IMSAgentUser> getAgentUserByUriFromCache(const std::string& uri) override {
        ++cacheCalls;
        if (auto found = cached.find(uri); found != cached.end()) return found->second;
        auto placeholder = std::make_shared<IMSAgentUser>();
        placeholder->uri = uri;
        placeholder->name = uri;
        placeholder->agent = officialAccounts.contains(uri) ? "PSP" : "";
        return placeholder;
    }
    Answer getAgentUserByUri(const std::string& uri) override {
        ++serverCalls;
        if (auto found = server.find(uri); found != server.end()) return found->second;
        return {Outcome::NotFound, nullptr};
    }
    static std::shared_ptr<IMSAgentUser> agent(const std::string& uri, const std::string& kind) {
        auto record = std::make_shared<IMSAgentUser>();
        record->uri = uri;
        record->agent = kind;
        return record;
    }
    std::map<std::string, std::shared_ptr<IMSAgentUser>> cached;
    std::set<std::string> officialAccounts;
    std::map<std::string, Answer> server;
    int cacheCalls = 0;
    int serverCalls = 0;
};

class IMSURITest : public IMSDKFixture {
protected:
    void SetUp() override {
        IMSDKFixture::SetUp();
        lookup_ = std::make_shared<LookupDouble>();
        IMSURI::setAgentLookup(lookup_);
    }
    void TearDown() override {
        IMSURI::setAgentLookup(nullptr);
        IMSDKFixture::TearDown();
    }
    std::shared_ptr<LookupDouble> lookup_;
};

TEST_F(IMSURITest, StaticRulesAndLookUps) {
    struct Case {
        const char* uid;
        std::int64_t kind;
        bool lookedUp;
        bool agentRecord;
    };
    const std::vector<Case> cases = {
        {"1", 1, false, false},
        {"481036337150", 1, false, false},
        {"481036337151", 6, true, true},
        {"0", 6, true, true},
        {"-5", 6, true, true},
        {"abc", 6, true, true},
        {"281474976720001", 2, false, true},
        {"281474976720002", 3, false, true},
        {"281474976720009", 4, false, true},
        {"281474976720003", 8, false, true},
        {"281474976720004", 6, true, true},
    };
    for (const auto& c : cases) {
        const int before = lookup_->cacheCalls;
        auto uri = IMSURI::initWithStringUid(c.uid);
        EXPECT_EQ(uri->getURIType(), c.kind) << c.uid;
        EXPECT_EQ(lookup_->cacheCalls - before, c.lookedUp ? 1 : 0) << c.uid;
        EXPECT_EQ(uri->agentUser() != nullptr, c.agentRecord) << c.uid;
        if (c.agentRecord) {
            EXPECT_EQ(uri->agentUser()->uri, c.uid);
        }
        EXPECT_EQ(uri->getURIType(), c.kind) << "resolved once";
        EXPECT_EQ(lookup_->cacheCalls - before, c.lookedUp ? 1 : 0) << c.uid;
    }
    EXPECT_EQ(lookup_->serverCalls, 0);
}

TEST_F(IMSURITest, OfficialAccountPlaceholderAndSynchronousAnswers) {
    lookup_->officialAccounts.insert("281474976800001");
    EXPECT_EQ(IMSURI::initWithStringUid("281474976800001")->getURIType(), 5);
    EXPECT_EQ(lookup_->serverCalls, 0);

    lookup_->server["281474976800010"] = {IMSAgentLookup::Outcome::Found,
                                          LookupDouble::agent("281474976800010", "PSP")};
    lookup_->server["281474976800011"] = {IMSAgentLookup::Outcome::Found,
                                          LookupDouble::agent("281474976800011", "BOT")};
    lookup_->server["281474976800013"] = {IMSAgentLookup::Outcome::NoAnswer, nullptr};
    struct Case {
        const char* uid;
        std::int64_t kind;
    };
    for (const Case& c : std::vector<Case>{{"281474976800010", 5}, {"281474976800011", 6}, {"281474976800012", 7}}) {
        auto uri = IMSURI::initWithStringUid(c.uid);
        uri->getAgentUserSync();
        EXPECT_EQ(uri->uriType(), c.kind) << c.uid;
    }
    auto unsettled = IMSURI::initWithStringUid("281474976800013");
    const int before = lookup_->serverCalls;
    EXPECT_EQ(unsettled->getAgentUserSync(), nullptr);
    EXPECT_EQ(unsettled->uriType(), 0) << "no answer leaves the address unresolved";
    unsettled->getAgentUserSync();
    EXPECT_EQ(lookup_->serverCalls - before, 2) << "asked again on the next call";
    lookup_->server["281474976800013"] = {IMSAgentLookup::Outcome::NotFound, nullptr};
    unsettled->getAgentUserSync();
    EXPECT_EQ(unsettled->uriType(), 7);

    auto resolved = IMSURI::initWithStringUid("281474976800020");
    EXPECT_EQ(resolved->getURIType(), 6);
    const int calls = lookup_->serverCalls;
    ASSERT_TRUE(resolved->getAgentUserSync());
    EXPECT_EQ(lookup_->serverCalls, calls) << "a resolved address asks nothing";
}

TEST_F(IMSURITest, WithoutALookUpNothingIsFound) {
    IMSURI::setAgentLookup(nullptr);
    auto uri = IMSURI::initWithStringUid("281474976800030");
    EXPECT_EQ(uri->getAgentUserSync(), nullptr);
    EXPECT_EQ(uri->uriType(), 7);
}

TEST_F(IMSURITest, SystemAccounts) {
    for (const char* uid : {"281474976720001", "281474976720002", "281474976720009", "281474976720003"}) {
        EXPECT_TRUE(IMSURI::isSystemAccount(uid)) << uid;
    }
    EXPECT_FALSE(IMSURI::isSystemAccount("1"));
    EXPECT_FALSE(IMSURI::isSystemAccount("281474976800040"));
    auto settings = plat::Json::parse(readAll(ims::test::shippedSettingsPath()));
    ASSERT_TRUE(settings);
    plat::Dictionary document = settings->asDictionary();
    EXPECT_EQ(document.get("system_senders"), plat::Value(plat::Array{})) << "shipped empty";
    document.set("system_senders", plat::Value(plat::Array{plat::Value("281474976800040")}));
    useEnvironment(8, plat::Json::write(plat::Value(document)).value());
    EXPECT_TRUE(IMSURI::isSystemAccount("281474976800040"));
}

class IMSMessageFactoryTest : public IMSDKFixture {
protected:
    void SetUp() override {
        IMSDKFixture::SetUp();
        // The shipped emoticon sets, read in Chinese.
        std::filesystem::create_directory_symlink(std::string(APP_SOURCE_DIR) + "/bundle/MUISmileyBundle.bundle",
                                                  plat::Bundle::mainBundle()->bundlePath() + "/MUISmileyBundle.bundle");
        plat::Bundle::setPreferredLanguages({"zh-Hans-CN"});
        MUISmileyManager::resetForTesting();
    }
    void TearDown() override {
        MUISmileyManager::resetForTesting();
        plat::Bundle::setPreferredLanguages({});
        IMSDKFixture::TearDown();
    }
};

TEST_F(IMSMessageFactoryTest, TheTableHasItsEighteenEntries) {
    struct Row {
        const char* contentType;
        const char* className;
        std::int64_t kind;  // -1: the class is registered by the attachment messages
    };
    const std::vector<Row> rows = {
        {"text/plain", "IMSTextMessage", 1},      {"text/xml", "IMSTextMessage", 1},
        {"image/xml", "IMSPictureMessage", -1},   {"img/xml", "IMSPictureMessage", -1},
        {"audio/xml", "IMSAudioMessage", -1},     {"file/xml", "IMSFileMessage", -1},
        {"article/xml", "IMSArticleMessage", -1}, {"box/xml", "IMSBoxMessage", 11},
        {"ntf/json", "IMSSystemMessage", 7},      {"event/json", "IMSSystemMessage", 7},
        {"ctl/json", "IMSCustomMessage", 8},      {"docsync/json", "IMSCustomMessage", 8},
        {"tel/json", "IMSCustomMessage", 8},      {"folder/xml", "IMSFolderMessage", -1},
        {"stream/xml", "IMSStreamMessage", 13},   {"rich/xml", "IMSRichMessage", -1},
        {"link/xml", "IMSLinkMessage", -1},       {"video/xml", "IMSVideoMessage", -1},
    };
    const auto& table = IMSMessageFactory::messageClassMap();
    ASSERT_EQ(table.size(), rows.size());
    const std::map<std::int64_t, std::string> bodies = {
        {1, "x"},
        {7, "{}"},
        {8, "{\"cmd\":\"T\"}"},
        {11, "<box/>"},
        {13, "<s action=\"recver_close\" close_reason=\"1\"><file name=\"f\"/></s>"}};
    for (const auto& row : rows) {
        ASSERT_TRUE(table.contains(row.contentType)) << row.contentType;
        EXPECT_EQ(table.at(row.contentType), row.className) << row.contentType;
        if (row.kind < 0) continue;
        auto message = IMSMessageFactory::messageWithContent(
            std::string("Content-Type:") + row.contentType + "\r\n\r\n" + bodies.at(row.kind), 0);
        ASSERT_TRUE(message) << row.contentType;
        EXPECT_EQ(message->className(), row.className);
        EXPECT_EQ(message->messageType(), row.kind);
    }
}

TEST_F(IMSMessageFactoryTest, RefusalsAndFallbacks) {
    const std::string addressed = "Content-Type:text/plain\r\nContent-Receivers:1001,1002\r\n\r\nhi";
    EXPECT_TRUE(IMSMessageFactory::messageWithContent(addressed, 1001));
    EXPECT_TRUE(IMSMessageFactory::messageWithContent(addressed, 1002));
    for (std::uint64_t user : {1003, 100, 2})
        EXPECT_FALSE(IMSMessageFactory::messageWithContent(addressed, user)) << user;
    EXPECT_FALSE(IMSMessageFactory::messageWithContent("", 1));
    EXPECT_FALSE(IMSMessageFactory::messageWithContent("Content-Type:remote/xml\r\n\r\n<a/>", 1));

    EXPECT_FALSE(
        IMSMessageFactory::messageWithContent("Content-Type:new/kind\r\nSupport-Platform:android\r\n\r\nb", 1));
    for (const std::string content : {"Content-Type:new/kind\r\nSupport-Platform:IOS,android\r\n\r\nb",
                                      "Content-Type:new/kind\r\n\r\nb", "Content-Type:event/xml\r\n\r\n<event/>"}) {
        auto unknown = IMSMessageFactory::messageWithContent(content, 1);
        ASSERT_TRUE(unknown) << content;
        EXPECT_EQ(unknown->className(), "IMSUnknownMessage");
        EXPECT_EQ(unknown->messageType(), 0);
        EXPECT_EQ(unknown->content(), content);
    }

    const std::string json = "{\"notifyType\": 3}";
    auto bare = std::dynamic_pointer_cast<IMSSystemMessage>(IMSMessageFactory::messageWithContent(json, 1));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->content(), json);
    EXPECT_EQ(bare->contentType(), "");
    const std::string noType = "X-A:1\r\n\r\n{}";
    auto headerOnly = std::dynamic_pointer_cast<IMSSystemMessage>(IMSMessageFactory::messageWithContent(noType, 1));
    ASSERT_TRUE(headerOnly);
    EXPECT_EQ(headerOnly->content(), noType) << "the whole text is the body";
    EXPECT_FALSE(IMSMessageFactory::messageWithContent("X-A:1\r\nSupport-Platform:android\r\n\r\n{}", 1));

    auto xmlText = std::dynamic_pointer_cast<IMSTextMessage>(
        IMSMessageFactory::messageWithContent("Content-Type:text/xml\r\n\r\n<not closed", 1));
    ASSERT_TRUE(xmlText) << "a text body is not read as XML";
    EXPECT_EQ(xmlText->text(), "<not closed");
    EXPECT_FALSE(IMSMessageFactory::messageWithContent("Content-Type:box/xml\r\n\r\n<box>", 1));
    EXPECT_FALSE(IMSMessageFactory::messageWithContent("Content-Type:text/plain\r\n\r\n", 1)) << "empty text body";
}

TEST_F(IMSMessageFactoryTest, ReceiversAreWholeNumbers) {
    EXPECT_TRUE(IMSMessageFactory::receiversInclude("1001,1002", 1002));
    EXPECT_FALSE(IMSMessageFactory::receiversInclude("10012", 1001));
    EXPECT_FALSE(IMSMessageFactory::receiversInclude("21001", 1001));
    EXPECT_TRUE(IMSMessageFactory::receiversInclude("a1001b", 1001));
}

TEST_F(IMSMessageFactoryTest, TextEmoticonsAndMentions) {
    auto received = std::dynamic_pointer_cast<IMSTextMessage>(
        IMSMessageFactory::messageWithContent("Content-Type:text/plain\r\n\r\nhi[sys:1][nothing]", 1));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->text(), "hi[微笑][nothing]");

    auto typed = IMSTextMessage::messageWithText("hi[微笑]");
    ASSERT_TRUE(typed);
    EXPECT_EQ(IMSMessage::bodyFromContent(typed->content()), "hi[sys:1]");
    EXPECT_EQ(typed->text(), "hi[微笑]");
    EXPECT_EQ(typed->status(), 1);
    EXPECT_TRUE(typed->isRead());
    EXPECT_EQ(IMSMessage::bodyFromContent(IMSTextMessage::messageWithText("hi[sys:1]")->content()), "hi[sys:1]");
    EXPECT_FALSE(IMSTextMessage::messageWithText(""));

    auto mentioning = IMSTextMessage::messageWithText("hello", "34,56");
    EXPECT_EQ(IMSMessage::headerFromContent(mentioning->content()).at("Content-At"), "34,56");
    EXPECT_EQ(mentioning->atIds(), "34,56");

    EXPECT_TRUE(IMSIsUserMentioned("34,56", 34));
    EXPECT_TRUE(IMSIsUserMentioned(" 12 , 56 ", 56));
    EXPECT_FALSE(IMSIsUserMentioned("345", 34));
    EXPECT_FALSE(IMSIsUserMentioned("", 34));
}

std::shared_ptr<IMSBoxMessage> box(const std::string& body) {
    return std::dynamic_pointer_cast<IMSBoxMessage>(
        IMSMessageFactory::messageWithContent("Content-Type:box/xml\r\n\r\n" + body, 1));
}

TEST_F(IMSMessageFactoryTest, BoxAttributes) {
    auto styled =
        box("<box style=\" width : auto ; display : table-cell ; \" data-forward=\"enable\" "
            "data-replaceid=\"r1\" data-replacetime=\"false\"/>");
    ASSERT_TRUE(styled);
    EXPECT_TRUE(styled->isAutoWidth());
    EXPECT_EQ(styled->displayType(), 1);
    EXPECT_TRUE(styled->canForward());
    EXPECT_EQ(styled->replaceId(), "r1");
    EXPECT_FALSE(styled->replaceTime());
    EXPECT_EQ(styled->messageType(), 11);

    EXPECT_EQ(box("<box style=\"display:table-block;display:table-cell\"/>")->displayType(), 2);
    EXPECT_EQ(box("<box style=\"display:flex\"/>")->displayType(), 0);
    EXPECT_EQ(box("<box style=\"display:a:b\"/>")->displayType(), 0);
    EXPECT_TRUE(box("<box data-replacetime=\"False\"/>")->replaceTime());
    EXPECT_TRUE(box("<box/>")->replaceTime());
    EXPECT_FALSE(box("<box data-forward=\"Enable\"/>")->canForward());

    auto nested = box("<div><p/><section><box data-replaceid=\"deep\"/></section><box data-replaceid=\"2\"/></div>");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->replaceId(), "deep");
    auto plain = box("<div>no box</div>");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->replaceId(), "");
    EXPECT_FALSE(plain->canForward());
    EXPECT_EQ(plain->text(), "<div>no box</div>");

    auto built = IMSBoxMessage::messageWithText("<box/>");
    EXPECT_EQ(built->content(), "Content-Type:box/xml\r\n\r\n<box/>");
    EXPECT_FALSE(IMSBoxMessage::messageWithText(""));
}

TEST_F(IMSMessageFactoryTest, StreamBodies) {
    auto stream = [](const std::string& body) {
        return std::dynamic_pointer_cast<IMSStreamMessage>(
            IMSMessageFactory::messageWithContent("Content-Type:stream/xml\r\n\r\n" + body, 1));
    };
    auto file = stream("<stream action=\"recver_close\" close_reason=\"1\"><file name=\"a.txt\"/></stream>");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isFile());
    EXPECT_EQ(file->fileName(), "a.txt");
    EXPECT_EQ(file->messageType(), 13);
    auto folder = stream("<stream action=\"recver_close\" close_reason=\"1\"><folder name=\"docs\"/></stream>");
    ASSERT_TRUE(folder);
    EXPECT_FALSE(folder->isFile());
    EXPECT_EQ(folder->fileName(), "docs");
    EXPECT_FALSE(stream("<stream action=\"recver_close\" close_reason=\"2\"><file name=\"a\"/></stream>"));
    EXPECT_FALSE(stream("<stream action=\"sender_close\" close_reason=\"1\"><file name=\"a\"/></stream>"));
    EXPECT_FALSE(stream("<stream action=\"recver_close\" close_reason=\"1\"/>"));
    EXPECT_FALSE(stream(""));
}

TEST_F(IMSMessageFactoryTest, HostileBodiesMakeNoMessage) {
    EXPECT_FALSE(box("<!DOCTYPE box [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><box data-replaceid=\"&x;\"/>"));
    EXPECT_FALSE(box("<!DOCTYPE box><box/>"));
    std::string big = "<box>" + std::string(64 * 1024, 'a') + "</box>";
    EXPECT_FALSE(box(big.substr(0, 64 * 1024 + 1 - 6) + "</box>" + "x").get());
    std::string large = "<box>" + std::string(64 * 1024 + 1 - 11, 'a') + "</box>";
    ASSERT_EQ(large.size(), 64u * 1024 + 1);
    EXPECT_FALSE(box(large));
    std::string fits = "<box>" + std::string(64 * 1024 - 11, 'a') + "</box>";
    EXPECT_TRUE(box(fits));
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "<d>";
    deep += "<box/>";
    for (int i = 0; i < 40; ++i) deep += "</d>";
    EXPECT_FALSE(box(deep));
    std::string shallow;
    for (int i = 0; i < 31; ++i) shallow += "<d>";
    shallow += "<box/>";
    for (int i = 0; i < 31; ++i) shallow += "</d>";
    EXPECT_TRUE(box(shallow)) << "32 levels are allowed";
}

TEST_F(IMSMessageFactoryTest, SystemEventAndCustom) {
    const std::string json = "{\"a\": 1}";
    auto received = std::dynamic_pointer_cast<IMSSystemMessage>(
        IMSMessageFactory::messageWithContent("Content-Type:ntf/json\r\n\r\n" + json, 1));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->content(), json);
    EXPECT_EQ(received->contentType(), "ntf/json");
    EXPECT_EQ(received->sysInfoDictionary(), (plat::Dictionary{{"a", 1}}));
    auto readBack = std::dynamic_pointer_cast<IMSSystemMessage>(IMSMessageFactory::messageWithContent(json, 1));
    ASSERT_TRUE(readBack);
    EXPECT_EQ(readBack->contentType(), "");
    EXPECT_EQ(readBack->notifyType(), 0);
    readBack->setExt(plat::Dictionary{{"notifyType", "31"}, {"isReload", true}});
    EXPECT_EQ(readBack->notifyType(), 31);
    EXPECT_TRUE(readBack->isNeedReload());
    auto notJson = std::dynamic_pointer_cast<IMSSystemMessage>(IMSMessageFactory::messageWithContent("plain", 1));
    ASSERT_TRUE(notJson);
    EXPECT_FALSE(notJson->sysInfoDictionary());

    auto event = IMSEventMessage::messageWithName("a<b", "x&amp;y");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->status(), 2);
    EXPECT_EQ(event->messageType(), 10);
    const std::string xml = IMSMessage::bodyFromContent(event->content());
    EXPECT_NE(xml.find("<name>a&lt;b</name>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<eventkey>x&amp;y</eventkey>"), std::string::npos) << xml;
    plat::test::ProgramOptions options;
    options.input = xml;
    auto parsed = plat::test::runProgram({"python3", "-c",
                                          "import sys, xml.etree.ElementTree as E\n"
                                          "r = E.fromstring(sys.stdin.buffer.read())\n"
                                          "print(r.tag, r.find('name').text, r.find('eventkey').text)"},
                                         options);
    EXPECT_EQ(parsed.trimmedOutput(), "event a<b x&y");
    EXPECT_FALSE(IMSEventMessage::messageWithName("", "k"));
    EXPECT_FALSE(IMSEventMessage::messageWithName("n", ""));

    EXPECT_EQ(IMSEventMessage::encodeMessageWithHeader({{"B", "2"}, {"A", "1"}}, "body"),
              std::optional<std::string>("B:2\r\nA:1\r\n\r\nbody"));
    EXPECT_FALSE(IMSEventMessage::encodeMessageWithHeader({{"A", "1\r\nEvent-Dispatch:x"}}, "b"));
    EXPECT_FALSE(IMSEventMessage::encodeMessageWithHeader({{"A", "1\nB"}}, "b"));
    EXPECT_FALSE(IMSEventMessage::encodeMessageWithHeader({{"A:B", "1"}}, "b"));
    EXPECT_FALSE(IMSEventMessage::messageWithHeader({{"A", "1\rB"}}, "b"));
    EXPECT_FALSE(IMSEventMessage::messageWithHeader({}, "b"));
    EXPECT_FALSE(IMSEventMessage::messageWithHeader({{"A", "1"}}, ""));
    auto headed = IMSEventMessage::messageWithHeader({{"Content-Type", "event/json"}}, "{}");
    ASSERT_TRUE(headed);
    EXPECT_EQ(headed->content(), "Content-Type:event/json\r\n\r\n{}");
    EXPECT_EQ(headed->status(), 1);

    auto custom = IMSCustomMessage::messageWithType("TYPING", "payload");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->customContent(), "payload");
    EXPECT_EQ(custom->contentType(), "");
    EXPECT_EQ(plat::Json::parse(IMSMessage::bodyFromContent(custom->content())).value(),
              plat::Value(plat::Dictionary{{"cmd", "TYPING"}}));
    EXPECT_EQ(IMSCustomMessage::messageWithType("SHAKE_WINDOW", "")->customContent(), "");
    EXPECT_FALSE(IMSCustomMessage::messageWithType("", "x"));
    auto byType = IMSCustomMessage::messageWithContentType("docsync/json", plat::Dictionary{{"cmd", "OPEN"}, {"n", 1}});
    ASSERT_TRUE(byType);
    EXPECT_EQ(byType->customType(), std::optional<std::string>("OPEN"));
    EXPECT_EQ(byType->contentType(), "docsync/json");
    EXPECT_TRUE(byType->content().starts_with("Content-Type:docsync/json\r\n\r\n"));

    auto noCmd = std::dynamic_pointer_cast<IMSCustomMessage>(
        IMSMessageFactory::messageWithContent("Content-Type:ctl/json\r\n\r\n{\"x\": 1}", 1));
    ASSERT_TRUE(noCmd);
    EXPECT_FALSE(noCmd->customType());
    EXPECT_EQ(noCmd->customContent(), "{\"x\": 1}");
    EXPECT_EQ(noCmd->contentType(), "ctl/json");
}

// The fuzz target's seed corpus, replayed through the same checks in every build.
TEST_F(IMSMessageFactoryTest, FuzzCorpusReplays) {
    const std::filesystem::path corpus = std::filesystem::path(APP_SOURCE_DIR) / "fuzz/corpus/message_content";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string input = readAll(entry.path().string());
        ++files;
        auto message = IMSMessageFactory::messageWithContent(input, 1001);
        if (message) {
            EXPECT_FALSE(message->content().empty()) << entry.path();
        }
        const std::size_t end = input.find("\r\n\r\n");
        if (end != std::string::npos) {
            EXPECT_EQ(IMSMessage::bodyFromContent(input), input.substr(end + 4));
        }
        EXPECT_LE(stringByDecodingHTMLEntities(input).size(), input.size()) << entry.path();
    }
    EXPECT_GE(files, 12u);
}

}  // namespace
