#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "plat/ClassRegistry.h"
#include "plat/HttpMessage.h"
#include "plat/ObservedModel.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace plat {
namespace {

using namespace std::chrono_literals;

std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

std::string stateText(const Message& message) { return std::string(messageStateName(message.state())); }

// The routine message of these tests: its hook records every state and can
// turn a success into a failure.
class ApiRoutine : public RoutineMessage {
public:
    ApiRoutine() = default;
    bool failOnSuccess = false;
    std::vector<std::string> hookStates;

protected:
    void routine() override {
        hookStates.push_back(stateText(*this));
        if (failOnSuccess && state() == MessageState::Succeeded) setState(MessageState::Failed);
    }
};

// A page that answers "ApiRoutine:".
class SamplePage : public Object {
public:
    std::string name = "page";
    std::vector<std::string> heard;
    void apiRoutine(ApiRoutine& routine) {
        heard.push_back(stateText(routine));
        journal().push_back(name + ":" + stateText(routine));
    }
};

class SampleModel : public ObservedModel {
public:
    bool failOnSuccess = false;
    std::shared_ptr<ApiRoutine> request(const std::string& url, const std::string& name = "SampleResponse") {
        Message::cancelMessages(name);
        auto routine = RoutineMessage::routineFor<ApiRoutine>(shared_from_this());
        routine->setURL(url);
        routine->send(name);
        return routine;
    }
    void apiRoutine(ApiRoutine& routine) {
        journal().push_back("model:" + stateText(routine));
        if (failOnSuccess && routine.state() == MessageState::Succeeded) routine.setState(MessageState::Failed);
    }
    void load() override {
        ObservedModel::load();
        journal().push_back("load SampleModel");
    }
    void unload() override {
        journal().push_back("unload SampleModel");
        ObservedModel::unload();
    }
    void saveCache() override { journal().push_back("saveCache"); }
};

class DerivedModel : public SampleModel {
public:
    void load() override {
        SampleModel::load();
        journal().push_back("load DerivedModel");
    }
    void unload() override {
        journal().push_back("unload DerivedModel");
        SampleModel::unload();
    }
};

void registerClasses() {
    auto& registry = ClassRegistry::shared();
    registry.define<ApiRoutine>("ApiRoutine");
    registry.define<SamplePage>("SamplePage").method("ApiRoutine:", [](SamplePage& page, const Array& args) {
        if (auto routine = args.at(0).asObjectOf<ApiRoutine>()) page.apiRoutine(*routine);
        return Value();
    });
    registry.define<SampleModel>("SampleModel", "", nullptr)
        .method("ApiRoutine:", [](SampleModel& model, const Array& args) {
            if (auto routine = args.at(0).asObjectOf<ApiRoutine>()) model.apiRoutine(*routine);
            return Value();
        });
    registry.define<DerivedModel>("DerivedModel", "SampleModel", nullptr);
}

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerClasses();
        journal().clear();
        server_.on("GET", "/ok", test::Reply::json(R"({"Code":0})"));
        server_.on("GET", "/created", test::Reply::text("made", 201));
        server_.on("GET", "/broken", test::Reply::text("server trouble", 500));
        server_.on("GET", "/drop", test::Reply::dropConnection());
        // An answer that trickles for a long time: a transfer that stays running.
        std::vector<std::string> pieces(100, "x");
        server_.on("GET", "/slow", test::Reply::text("").inPieces(pieces, true, 100ms));
    }
    void TearDown() override {
        Message::cancelMessages(std::nullopt);
        test::runPending();
    }

    std::shared_ptr<ApiRoutine> routineFor(const std::shared_ptr<Object>& responder, const std::string& path) {
        auto routine = RoutineMessage::routineFor<ApiRoutine>(responder);
        routine->setURL(server_.url(path));
        return routine;
    }
    bool ended(const Message& m) { return m.succeed() || m.failed() || m.cancelled(); }
    // Waits until the server serves a request that stays open.
    void waitUntilRunning(const Message& m, std::size_t inFlight = 1) {
        ASSERT_TRUE(test::runUntil([&] { return m.sending() && server_.inFlight() >= inFlight; }));
    }
    void expectServerSawTheAbort() {
        EXPECT_TRUE(test::runUntil([&] { return server_.inFlight() == 0; }, 8))
            << "the server still writes to the connection";
    }

    test::TestServer server_;
};

TEST_F(MessageTest, StatesAreReportedOnLaterTurnsToTheResponderOperationNamedAfterTheClass) {
    struct Case {
        const char* path;
        const char* outcome;
        int status;
        const char* body;
    };
    for (const auto& c : {Case{"/ok", "succeeded", 200, R"({"Code":0})"}, Case{"/created", "failed", 201, "made"},
                          Case{"/broken", "failed", 500, "server trouble"}}) {
        SCOPED_TRACE(c.path);
        auto page = std::make_shared<SamplePage>();
        auto routine = routineFor(page, c.path);
        EXPECT_EQ(routine->state(), MessageState::Created);
        routine->send("SampleResponse");
        EXPECT_EQ(routine->state(), MessageState::Queued);
        EXPECT_TRUE(page->heard.empty()) << "nothing is reported inside send";
        ASSERT_TRUE(test::runUntil([&] { return ended(*routine); }));
        test::runPending();
        EXPECT_EQ(page->heard, (std::vector<std::string>{"sending", c.outcome}));
        EXPECT_EQ(routine->hookStates, page->heard) << "the routine hook runs at every change";
        EXPECT_EQ(routine->responseStatus(), c.status);
        EXPECT_EQ(routine->responseText(), c.body);
        EXPECT_EQ(Message::activeMessageCount(), 0u);
    }

    // A transfer error fails too, with the error kept.
    auto page = std::make_shared<SamplePage>();
    auto dropped = routineFor(page, "/drop");
    dropped->send();
    ASSERT_TRUE(test::runUntil([&] { return ended(*dropped); }));
    EXPECT_TRUE(dropped->failed());
    EXPECT_TRUE(dropped->transferError().has_value());
}

TEST_F(MessageTest, ARoutineTurningSuccessIntoFailureIsReportedOnlyAsFailed) {
    auto page = std::make_shared<SamplePage>();
    auto routine = routineFor(page, "/ok");
    routine->failOnSuccess = true;
    routine->send("SampleResponse");
    ASSERT_TRUE(test::runUntil([&] { return ended(*routine); }));
    test::runPending();
    EXPECT_EQ(routine->hookStates, (std::vector<std::string>{"sending", "succeeded", "failed"}));
    EXPECT_EQ(page->heard, (std::vector<std::string>{"sending", "failed"}));
    EXPECT_TRUE(routine->failed());
    EXPECT_EQ(routine->responseText(), R"({"Code":0})") << "the answer stays readable";
}

TEST_F(MessageTest, CancelByNameDropsQueuedMessagesAndReportsRunningOnes) {
    auto page = std::make_shared<SamplePage>();

    // Queued: dropped without a report.
    auto queued = routineFor(page, "/ok");
    queued->send("A");
    Message::cancelMessages("A");
    test::runPending();
    EXPECT_TRUE(queued->cancelled());
    EXPECT_TRUE(page->heard.empty());
    EXPECT_EQ(server_.requestCount(), 0u);

    // Running: reports "cancelled" and closes the connection.
    auto running = routineFor(page, "/slow");
    auto other = routineFor(std::make_shared<SamplePage>(), "/slow");
    running->send("A");
    other->send("B");
    waitUntilRunning(*running, 2);
    Message::cancelMessages("A");
    EXPECT_TRUE(page->heard == std::vector<std::string>{"sending"}) << "the cancellation comes on a later turn";
    ASSERT_TRUE(test::runUntil([&] { return page->heard.size() == 2; }));
    EXPECT_EQ(page->heard.back(), "cancelled");
    EXPECT_TRUE(other->sending()) << "another name is not touched";
    EXPECT_TRUE(test::runUntil([&] { return server_.inFlight() == 1; }, 8)) << "the server saw one connection close";

    // A message sent without a name is cancelled by every call.
    auto unnamed = routineFor(page, "/slow");
    unnamed->send();
    Message::cancelMessages("Z");
    EXPECT_TRUE(unnamed->cancelled());
    // No name cancels all.
    Message::cancelMessages(std::nullopt);
    EXPECT_TRUE(other->cancelled());
    expectServerSawTheAbort();
}

TEST_F(MessageTest, ResendingCancelsTheEarlierTransfer) {
    auto page = std::make_shared<SamplePage>();
    auto routine = routineFor(page, "/slow");
    routine->send("A");
    waitUntilRunning(*routine);
    routine->setURL(server_.url("/ok"));
    routine->send("A");
    ASSERT_TRUE(test::runUntil([&] { return routine->succeed(); }));
    test::runPending();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"sending", "cancelled", "sending", "succeeded"}));
    expectServerSawTheAbort();
    EXPECT_EQ(server_.requestsTo("/slow").size(), 1u);
}

TEST_F(MessageTest, AForcedTerminalStateIsFollowedByNoFurtherReport) {
    auto page = std::make_shared<SamplePage>();
    auto routine = routineFor(page, "/slow");
    routine->send("A");
    waitUntilRunning(*routine);
    routine->setState(MessageState::Succeeded);
    routine->cancel();
    Message::cancelMessages("A");
    test::runPending();
    expectServerSawTheAbort();
    test::runPending();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"sending"}));
    EXPECT_TRUE(routine->succeed());
}

TEST_F(MessageTest, HttpMessagesSendMethodHeadersFormFieldsAndBodies) {
    server_.on("*", "/echo", test::Reply::text("echo"));
    auto send = [&](const std::shared_ptr<HttpMessage>& m) {
        m->send();
        EXPECT_TRUE(test::runUntil([&] { return ended(*m); }));
        return *server_.lastRequest();
    };

    auto post = HttpMessage::create(server_.url("/echo"), "POST");
    post->setHeader("Accept", "application/kxp+json");
    post->addFormField("app_id", "a b&c");
    post->addFormField("name", "学习");
    post->addFormField("app_id", "42");
    auto r = send(post);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Accept"), "application/kxp+json");
    EXPECT_NE(r.header("Content-Type").find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(r.body, "app_id=42&name=%E5%AD%A6%E4%B9%A0");
    EXPECT_TRUE(post->succeed());
    EXPECT_EQ(post->responseHeader("content-type").value_or(""), "text/plain; charset=utf-8");

    auto other = HttpMessage::create(server_.url("/echo"), "PATCH");
    other->setBody(R"({"a":1})");
    r = send(other);
    EXPECT_EQ(r.method, "PUT") << "an unknown method goes as PUT";
    EXPECT_EQ(r.body, R"({"a":1})");

    auto remove = HttpMessage::create(server_.url("/echo"), "DELETE");
    remove->addFormField("ignored", "1");
    r = send(remove);
    EXPECT_EQ(r.method, "DELETE");
    EXPECT_TRUE(r.body.empty());

    auto get = HttpMessage::create(server_.url("/echo?x=1"));
    get->addFormField("ignored", "1");
    r = send(get);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.query, "x=1");

    post->setErrorCode(400100);
    EXPECT_EQ(post->errorCode(), 400100);
}

TEST_F(MessageTest, AnAnswerLaterThanTheTimeoutFailsTheMessage) {
    server_.on("GET", "/late", test::Reply::text("late").delayedBy(3000ms));
    auto page = std::make_shared<SamplePage>();
    auto routine = routineFor(page, "/late");
    routine->setTimeout(0.3);
    routine->send("A");
    ASSERT_TRUE(test::runUntil([&] { return ended(*routine); }));
    test::runPending();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"sending", "failed"}));
    EXPECT_TRUE(routine->transferError().has_value());
}

TEST_F(MessageTest, TransfersCheckTheServerCertificate) {
    test::TestServer secure(test::TestServerOptions{.tls = true});
    secure.on("GET", "/ok", test::Reply::text("secret"));
    auto message = HttpMessage::create(secure.url("/ok"));
    message->send();
    ASSERT_TRUE(test::runUntil([&] { return ended(*message); }));
    EXPECT_TRUE(message->failed()) << "an untrusted certificate is refused";
    EXPECT_TRUE(message->transferError().has_value());
    EXPECT_EQ(secure.requestCount(), 0u);
}

// Models ---------------------------------------------------------------------------

TEST_F(MessageTest, ModelHearsFirstThenItsObserversInOrderAndSavesAfterSuccessOnly) {
    auto first = std::make_shared<SamplePage>();
    first->name = "first";
    auto second = std::make_shared<SamplePage>();
    second->name = "second";
    auto gone = std::make_shared<SamplePage>();
    gone->name = "gone";

    auto model = ObservedModel::create<SampleModel>(first);
    model->addObserver(gone);
    model->addObserver(second);
    model->addObserver(first);  // each once
    EXPECT_EQ(model->observers().size(), 3u);
    gone.reset();
    journal().clear();

    auto routine = model->request(server_.url("/ok"));
    ASSERT_TRUE(test::runUntil([&] { return ended(*routine); }));
    test::runPending();
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"model:sending", "first:sending", "second:sending", "model:succeeded",
                                        "first:succeeded", "second:succeeded", "saveCache"}));

    journal().clear();
    auto failing = model->request(server_.url("/broken"));
    ASSERT_TRUE(test::runUntil([&] { return ended(*failing); }));
    test::runPending();
    EXPECT_EQ(journal(), (std::vector<std::string>{"model:sending", "first:sending", "second:sending", "model:failed",
                                                   "first:failed", "second:failed"}));

    // Removing one and all.
    model->removeObserver(first);
    EXPECT_EQ(model->observers().size(), 1u);
    model->removeAllObservers();
    EXPECT_TRUE(model->observers().empty());
}

TEST_F(MessageTest, AModelTurningSuccessIntoFailureMakesItsObserversHearOnlyTheFailure) {
    auto page = std::make_shared<SamplePage>();
    auto model = ObservedModel::create<SampleModel>(page);
    model->failOnSuccess = true;
    journal().clear();
    auto routine = model->request(server_.url("/ok"));
    ASSERT_TRUE(test::runUntil([&] { return ended(*routine); }));
    test::runPending();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"sending", "failed"}));
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "saveCache"), 0);
    EXPECT_TRUE(routine->failed());
}

TEST_F(MessageTest, AModelCancelsTheRunningRequestOfItsClassBeforeSendingAgain) {
    auto page = std::make_shared<SamplePage>();
    auto model = ObservedModel::create<SampleModel>(page);
    auto earlier = model->request(server_.url("/slow"));
    waitUntilRunning(*earlier);
    auto later = model->request(server_.url("/ok"));
    ASSERT_TRUE(test::runUntil([&] { return ended(*later); }));
    test::runPending();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"sending", "cancelled", "sending", "succeeded"}));
    expectServerSawTheAbort();
}

TEST_F(MessageTest, ReleaseUnloadsFromTheDerivedClassUpAndCancelsRunningMessages) {
    auto page = std::make_shared<SamplePage>();
    journal().clear();
    auto model = ObservedModel::create<DerivedModel>(page);
    EXPECT_EQ(journal(), (std::vector<std::string>{"load SampleModel", "load DerivedModel"}));

    auto routine = model->request(server_.url("/slow"));
    waitUntilRunning(*routine);
    journal().clear();
    page->heard.clear();
    model.reset();
    EXPECT_EQ(journal(), (std::vector<std::string>{"unload DerivedModel", "unload SampleModel"}));
    EXPECT_TRUE(routine->cancelled());
    expectServerSawTheAbort();
    test::runPending();
    EXPECT_TRUE(page->heard.empty()) << "nobody is told on behalf of a released model";
}

}  // namespace
}  // namespace plat
