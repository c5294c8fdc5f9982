// 1,000 small GETs over a kept-alive loopback connection: through the REST
// manager with model mapping (synchronous form, and asynchronous calls
// delivered on the main queue), against the same GETs through plain libcurl
// on one reused easy handle.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <mutex>

#include "MUPFoundationNetworking/MUPRestRequestOperationManager.h"
#include "plat/ClassRegistry.h"
#include "plat/MainThread.h"
#include "plat/ModelMapper.h"
#include "plat/RunLoop.h"
#include "support/TestServer.h"

namespace {

constexpr int kGets = 1000;
constexpr const char* kAnswer = R"({"user_id":42,"nick_name":"bench","score":3.5})";

class BenchUser : public plat::Model {
public:
    std::int64_t userId() const { return userId_; }
    void setUserId(std::int64_t v) { userId_ = v; }
    std::string nick() const { return nick_; }
    void setNick(std::string v) { nick_ = std::move(v); }
    double score() const { return score_; }
    void setScore(double v) { score_ = v; }

private:
    std::int64_t userId_ = 0;
    std::string nick_;
    double score_ = 0;
};

plat::test::TestServer& server() {
    static plat::test::TestServer* s = [] {
        auto* srv = new plat::test::TestServer();
        srv->on("GET", "/user", plat::test::Reply::json(kAnswer));
        plat::ModelMapper::registerBaseClass();
        plat::ClassRegistry::shared()
            .define<BenchUser>("BenchUser", "Model")
            .property("userId", &BenchUser::userId, &BenchUser::setUserId)
            .property("nick", &BenchUser::nick, &BenchUser::setNick)
            .property("score", &BenchUser::score, &BenchUser::setScore);
        plat::ModelMapper::registerPropertyTable("BenchUser",
                                                 {{"userId", "user_id"}, {"nick", "nick_name"}, {"score", "score"}});
        return srv;
    }();
    return *s;
}

void BM_PlainCurlGets(benchmark::State& state) {
    std::string url = server().url("/user");
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
            static_cast<std::string*>(u)->append(d, s * n);
            return s * n;
        });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        for (int i = 0; i < kGets; ++i) {
            body.clear();
            if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("transfer failed");
            benchmark::DoNotOptimize(body.data());
        }
    }
    curl_easy_cleanup(easy);
    state.SetItemsProcessed(state.iterations() * kGets);
}

void BM_RestManagerSynchronousGets(benchmark::State& state) {
    std::string url = server().url("/user");
    auto manager = MUPRestRequestOperationManager::init();
    for (auto _ : state) {
        for (int i = 0; i < kGets; ++i) {
            plat::Value object;
            plat::Error error;
            manager->GETSynchronous(url, plat::Value(), nullptr, "BenchUser", &object, &error);
            if (!object.asObjectOf<BenchUser>()) state.SkipWithError("no model");
        }
    }
    state.SetItemsProcessed(state.iterations() * kGets);
}

// Argument: the queue's width (1: one request at a time over one kept-alive
// connection, like the other two; 6: the data layer's shared manager).
void BM_RestManagerAsynchronousGets(benchmark::State& state) {
    plat::MainThread::adoptCurrentThread();
    std::string url = server().url("/user");
    auto manager = MUPRestRequestOperationManager::init();
    manager->operationQueue()->setMaxConcurrentOperationCount(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < kGets; ++i) {
            manager->GET(
                url + "?i=" + std::to_string(i), plat::Value(), nullptr, "BenchUser",
                [&](const std::shared_ptr<MUPHTTPRequestOperation>&, const plat::Value&) { ++done; },
                [&](const std::shared_ptr<MUPHTTPRequestOperation>&, const plat::Error&) { ++done; });
        }
        while (done < kGets) plat::RunLoop::main().runOnce(1.0);
    }
    state.SetItemsProcessed(state.iterations() * kGets);
}

}  // namespace

BENCHMARK(BM_PlainCurlGets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RestManagerSynchronousGets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RestManagerAsynchronousGets)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
