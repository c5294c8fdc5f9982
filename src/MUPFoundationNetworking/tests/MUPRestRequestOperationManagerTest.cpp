#include <gtest/gtest.h>

#include <thread>

#include "ManagerFixture.h"
#include "MUPFoundationNetworking/MUPBindArgumentHTTPRequestSerializer.h"
#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"
#include "MUPFoundationNetworking/MUPGzipRequestSerializer.h"
#include "MUPFoundationNetworking/MUPRestRequestOperationManager.h"
#include "MUPFoundationNetworking/ModelMapper+ModelResponObject.h"
#include "plat/ClassRegistry.h"
#include "plat/JSONRequestSerializer.h"
#include "plat/ModelMapper.h"
#include "plat/URLError.h"
#include "PythonPeer.h"

namespace {

using mupnet::test::Callbacks;
using mupnet::test::ManagerTest;
using plat::Value;
using plat::test::Reply;

class ActivityUser : public plat::Model {
public:
    std::int64_t userId() const { return userId_; }
    void setUserId(std::int64_t v) { userId_ = v; }
    std::string nick() const { return nick_; }
    void setNick(std::string v) { nick_ = std::move(v); }

private:
    std::int64_t userId_ = 0;
    std::string nick_;
};

void registerModels() {
    static std::once_flag once;
    std::call_once(once, [] {
        plat::ModelMapper::registerBaseClass();
        plat::ClassRegistry::shared()
            .define<ActivityUser>("ActivityUser", "Model")
            .property("userId", &ActivityUser::userId, &ActivityUser::setUserId)
            .property("nick", &ActivityUser::nick, &ActivityUser::setNick);
        plat::ModelMapper::registerPropertyTable(
            "ActivityUser", {{"userId", "user_id", plat::ValueTransformers::number()}, {"nick", "nick_name"}});
    });
}

class RestTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        registerModels();
        manager_ = MUPRestRequestOperationManager::init();
        manager_->operationQueue()->setMaxConcurrentOperationCount(6);
        binder_ = MUPBindArgumentHTTPRequestSerializer::serializerWithSerializer(
            MUPDNSRequestSerializer::serializerWithSerializer(plat::JSONRequestSerializer::serializer()));
        manager_->setRequestSerializer(binder_);
    }
    std::string bind(const std::string& templ, const Value& args) {
        return binder_->serializer(server_.baseURL() + templ, args).value_or("");
    }
    std::shared_ptr<MUPRestRequestOperationManager> manager_;
    std::shared_ptr<MUPBindArgumentHTTPRequestSerializer> binder_;
};

std::string nickAt(const Value& list, std::size_t i) { return list[i].asObjectOf<ActivityUser>()->nick(); }

TEST_F(RestTest, BoundTemplateReachesTheServerAndAnswersMapToModels) {
    std::string url = bind("/activities/${activityId}/users?offset=${offset}&limit=${limit}",
                           Value::dictionary({{"activityId", 7}, {"offset", 0}}));
    server_.onSequence(
        "GET", "/activities/7/users",
        {Reply::json(R"({"items":[{"user_id":"1","nick_name":"a"},{"user_id":2,"nick_name":"b"}]})"),
         Reply::json(R"([{"user_id":3,"nick_name":"c"}])"), Reply::json(R"({"user_id":4,"nick_name":"d"})"),
         Reply::json("", 200), Reply::json(R"({"items":[]})")});
    std::vector<Value> answers;
    for (int i = 0; i < 5; ++i) {
        Callbacks call;
        manager_->GET(url, Value(), nullptr, "ActivityUser", call.success(), call.failure());
        ASSERT_TRUE(plat::test::runUntil([&] { return call.done(); }));
        ASSERT_EQ(call.failures, 0) << i << ": " << call.error.description();
        answers.push_back(call.object);
    }
    EXPECT_EQ(server_.requests().front().target, "/activities/7/users?offset=0");
    ASSERT_TRUE(answers[0].isArray());
    ASSERT_EQ(answers[0].size(), 2u);
    EXPECT_EQ(answers[0][0].asObjectOf<ActivityUser>()->userId(), 1);
    EXPECT_EQ(nickAt(answers[0], 1), "b");
    ASSERT_TRUE(answers[1].isArray());
    EXPECT_EQ(nickAt(answers[1], 0), "c");
    auto single = answers[2].asObjectOf<ActivityUser>();
    ASSERT_TRUE(single);
    EXPECT_EQ(single->userId(), 4);
    EXPECT_TRUE(answers[3].isNil()) << "an empty 200 maps to nothing";
    EXPECT_EQ(answers[4], Value(plat::Array{})) << "empty items give an empty list";
}

TEST_F(RestTest, WithoutModelClassTheJSONComesBackAndMappingErrorsFail) {
    server_.on("GET", "/raw", Reply::json(R"({"items":5})"));
    Callbacks plain, mapped;
    manager_->GET(server_.url("/raw"), Value(), nullptr, "", plain.success(), plain.failure());
    manager_->GET(server_.url("/raw"), Value(), nullptr, "ActivityUser", mapped.success(), mapped.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return plain.done() && mapped.done(); }));
    EXPECT_EQ(plain.object, Value::dictionary({{"items", 5}}));
    EXPECT_EQ(mapped.failures, 1);
    EXPECT_EQ(mapped.error.domain(), plat::kModelMapperErrorDomain);
}

TEST_F(RestTest, BeforeRequestHandlerRunsBeforeThePoolAndJoinsNeedTheSameModelClass) {
    struct Pool : MUPHTTPRequestHandleDelegate {
        void HandleBeforeRequest(plat::URLRequest& r) override {
            r.setValueForHTTPHeaderField(r.valueForHTTPHeaderField("X-Order").value_or("") + ",pool", "X-Order");
        }
    };
    MUPHTTPRequestHandlePool::sharedPool().addHandler(std::make_shared<Pool>());
    auto gate = server_.makeGate();
    server_.on("GET", "/u", Reply::json(R"([{"user_id":1}])").heldBy(gate));
    auto before = [](plat::URLRequest& r) { r.setValueForHTTPHeaderField("caller", "X-Order"); };
    Callbacks models, sameModels, json;
    auto first = manager_->GET(server_.url("/u"), Value(), before, "ActivityUser", models.success(), models.failure());
    ASSERT_TRUE(gate->waitForWaiters(1));
    auto joined =
        manager_->GET(server_.url("/u"), Value(), before, "ActivityUser", sameModels.success(), sameModels.failure());
    auto separate = manager_->GET(server_.url("/u"), Value(), before, "", json.success(), json.failure());
    EXPECT_EQ(first, joined);
    EXPECT_NE(first, separate);
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return models.done() && sameModels.done() && json.done(); }));
    EXPECT_EQ(server_.requestCount(), 2u);
    EXPECT_EQ(server_.lastRequest()->header("X-Order"), "caller,pool");
    EXPECT_TRUE(models.object[0].asObjectOf<ActivityUser>());
    EXPECT_EQ(json.object, Value::array({Value::dictionary({{"user_id", 1}})}));
}

TEST_F(RestTest, WidthSixBoundsOpenRequestsWhilePlainManagerKeepsTwo) {
    auto gate = server_.makeGate();
    server_.onPattern("GET", "/slow/.*", Reply::json("{}").heldBy(gate));
    auto plain = MUPHttpRequestOperationManager::init();
    for (auto* which : {static_cast<MUPHttpRequestOperationManager*>(manager_.get()), plain.get()}) {
        std::size_t width = which == plain.get() ? 2 : 6;
        server_.resetMaxInFlight();
        std::vector<Callbacks> calls(12);
        for (int i = 0; i < 12; ++i) {
            which->GET(server_.url("/slow/" + std::to_string(i) + (width == 2 ? "p" : "r")), Value(),
                       calls[i].success(), calls[i].failure());
        }
        ASSERT_TRUE(gate->waitForWaiters(width));
        for (int released = 0; released < 12; ++released) {
            gate->releaseOne();
            if (12 - released - 1 >= static_cast<int>(width)) {
                ASSERT_TRUE(gate->waitForWaiters(width));
            }
        }
        ASSERT_TRUE(plat::test::runUntil([&] {
            for (auto& c : calls)
                if (!c.done()) return false;
            return true;
        }));
        EXPECT_EQ(server_.maxInFlight(), width);
    }
}

TEST_F(RestTest, SynchronousFormsFillTheOutArguments) {
    server_.on("GET", "/one", Reply::json(R"({"user_id":9,"nick_name":"z"})"));
    server_.on("PUT", "/fail", Reply::json(R"({"code":"X"})", 409));
    Value object = Value("untouched");
    plat::Error error;
    std::shared_ptr<MUPHTTPRequestOperation> ok, failed;
    Value failedObject = Value("untouched");
    plat::Error failedError;
    std::thread caller([&] {
        ok = manager_->GETSynchronous(server_.url("/one"), Value(), nullptr, "ActivityUser", &object, &error);
        failed = manager_->PUTSynchronous(server_.url("/fail"), Value::dictionary({{"a", 1}}), nullptr, "ActivityUser",
                                          &failedObject, &failedError);
    });
    caller.join();
    ASSERT_TRUE(ok && ok->isFinished());
    EXPECT_TRUE(error.domain().empty());
    ASSERT_TRUE(object.asObjectOf<ActivityUser>());
    EXPECT_EQ(object.asObjectOf<ActivityUser>()->nick(), "z");
    ASSERT_TRUE(failed && failed->isFinished());
    EXPECT_EQ(failedError.code(), plat::URLErrorBadServerResponse);
    EXPECT_EQ(failedObject, Value("untouched"));
}

TEST_F(RestTest, AddedContentTypesAreAcceptedInBothForms) {
    server_.on("GET", "/vendor", Reply::text(R"({"user_id":5})", 200, "application/vnd.test+json"));
    auto types = manager_->responseSerializer()->acceptableContentTypes().value_or(std::set<std::string>{});
    types.insert("application/vnd.test+json");
    manager_->responseSerializer()->setAcceptableContentTypes(types);
    Callbacks call;
    manager_->GET(server_.url("/vendor"), Value(), nullptr, "ActivityUser", call.success(), call.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return call.done(); }));
    EXPECT_EQ(call.successes, 1);
    Value object;
    plat::Error error;
    std::thread([&] {
        manager_->GETSynchronous(server_.url("/vendor"), Value(), nullptr, "ActivityUser", &object, &error);
    }).join();
    EXPECT_TRUE(error.domain().empty()) << error.description();
    EXPECT_TRUE(object.asObjectOf<ActivityUser>());
}

TEST_F(RestTest, GzipBodiesArriveCompressed) {
    server_.on("POST", "/events", Reply::json(R"({"stored":1})"));
    manager_->setRequestSerializer(
        MUPGzipRequestSerializer::serializerWithSerializer(plat::JSONRequestSerializer::serializer()));
    Callbacks call;
    Value payload = Value::dictionary({{"name", "open"}, {"count", 3}, {"tags", Value::array({"a", "b"})}});
    manager_->POST(server_.url("/events"), payload, nullptr, "", call.success(), call.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return call.done(); }));
    EXPECT_EQ(call.object, Value::dictionary({{"stored", 1}}));
    auto request = server_.lastRequest();
    EXPECT_EQ(request->header("Content-Encoding"), "gzip");
    std::string text = plat::test::runPython(
        "import sys,gzip;sys.stdout.write(gzip.decompress(open(sys.argv[1],'rb').read()).decode())", request->body);
    EXPECT_EQ(text, R"({"count":3,"name":"open","tags":["a","b"]})");
}

TEST_F(RestTest, MultipartPostWithProgressMapsTheAnswer) {
    server_.on("POST", "/avatar", Reply::json(R"({"user_id":11,"nick_name":"pic"})"));
    Callbacks call;
    std::int64_t lastTotal = 0, expected = -2;
    auto op = manager_->POSTConstructingBodyWithBlockUploadProgressBlock(
        server_.url("/avatar"), Value::dictionary({{"kind", "avatar"}}), nullptr,
        [](plat::MultipartFormData& form) {
            form.appendPartWithFileData(plat::Data(120000, 0x5a), "file", "me.png", "image/png");
        },
        [&](std::uint64_t, std::int64_t total, std::int64_t exp) {
            lastTotal = total;
            expected = exp;
        },
        "ActivityUser", call.success(), call.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return call.done(); }));
    plat::test::runPending();
    ASSERT_EQ(call.successes, 1) << call.error.description();
    EXPECT_EQ(call.object.asObjectOf<ActivityUser>()->nick(), "pic");
    std::string length = server_.lastRequest()->header("Content-Length");
    EXPECT_EQ(std::to_string(lastTotal), length);
    EXPECT_EQ(std::to_string(expected), length);
    // The body on the wire, read back by python's MIME parser.
    auto stream = op->request().HTTPBodyStream()->clone();
    std::string body;
    std::uint8_t buf[8192];
    while (true) {
        auto r = stream->read(buf, sizeof buf);
        if (!r.ok() || *r == 0) break;
        body.append(reinterpret_cast<const char*>(buf), *r);
    }
    std::string parsed =
        plat::test::runPython(R"(
import sys, email
from email import policy
raw = open(sys.argv[1], 'rb').read()
msg = email.message_from_bytes(raw, policy=policy.HTTP)
for p in msg.iter_parts():
    print(p.get_param('name', header='content-disposition'), p.get_filename(), len(p.get_payload(decode=True)))
)",
                              "Content-Type: " + server_.lastRequest()->header("Content-Type") + "\r\n\r\n" + body);
    EXPECT_EQ(parsed, "kind None 6\nfile me.png 120000\n");
    EXPECT_EQ(std::to_string(body.size()), length);
}

TEST_F(RestTest, SynchronousMultipartWithProgressFromABackgroundThread) {
    server_.on("POST", "/doc", Reply::json(R"({"user_id":12,"nick_name":"doc"})"));
    std::atomic<bool> finished{false};
    std::int64_t lastTotal = 0;
    Value object;
    plat::Error error;
    std::thread caller([&] {
        manager_->POSTSynchronousConstructingBodyWithBlockUploadProgressBlock(
            server_.url("/doc"), Value(), nullptr,
            [](plat::MultipartFormData& form) {
                form.appendPartWithFileData(plat::Data(70000, 1), "f", "d.bin", "x/y");
            },
            [&](std::uint64_t, std::int64_t total, std::int64_t) { lastTotal = total; }, "ActivityUser", &object,
            &error);
        finished = true;
    });
    // Progress is delivered on the main queue while the caller blocks.
    ASSERT_TRUE(plat::test::runUntil([&] { return finished.load(); }));
    caller.join();
    plat::test::runPending();
    EXPECT_TRUE(error.domain().empty());
    EXPECT_EQ(object.asObjectOf<ActivityUser>()->nick(), "doc");
    EXPECT_EQ(std::to_string(lastTotal), server_.lastRequest()->header("Content-Length"));
}

TEST(ModelResponObjectTest, MapsDictionariesListsAndRefusesOtherValues) {
    registerModels();
    EXPECT_TRUE(
        modelOfClass("ActivityUser", Value::dictionary({{"nick_name", "x"}}), nullptr).asObjectOf<ActivityUser>());
    EXPECT_EQ(modelOfClass("ActivityUser", Value::array({Value::dictionary({})}), nullptr).size(), 1u);
    plat::Error error;
    EXPECT_TRUE(modelOfClass("ActivityUser", Value("text"), &error).isNil());
    EXPECT_EQ(error.domain(), plat::kModelMapperErrorDomain);
    EXPECT_EQ(error.code(), 3);
    EXPECT_EQ(error.localizedDescription(), "Invalid JSON Object");
    EXPECT_EQ(error.localizedFailureReason(),
              "ActivityUser could not be created because an invalid JSON Object was provided: NSString");
}

}  // namespace
