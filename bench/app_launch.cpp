// Launch to the first screen with 50 components: the application delegate's
// launch (factory start-up: configuration, registration by class name, the
// initialisation passes, configured handlers) until the launch page shows.
// Baseline in the same run: parsing the same configuration files alone.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "MUPFoundation/MUPFoundationLoader.h"
#include "MUPFoundationProfiler/MUPPerformanceLogManager.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMComponentBase.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageWrapper.h"
#include "WFMKit/WFMStartupTiming.h"
#include "WFMKit/WFMWeftmill.h"
#include "app/AppDelegate.h"
#include "app/AppProcessEntry.h"
#include "app/WFMApplication.h"
#include "plat/Bundle.h"
#include "plat/ClassRegistry.h"
#include "plat/Json.h"
#include "plat/Label.h"
#include "plat/MainThread.h"
#include "plat/RunLoop.h"
#include "plat/Sandbox.h"
#include "plat/ViewController.h"

namespace fs = std::filesystem;

namespace {

constexpr int kComponents = 50;

// A component with a little start-up work of each kind; the first one serves
// the launch page.
class BenchComponent : public WFMComponentBase {
public:
    void onInit() override { title_ = getPropertyWithKey("title")->toString("").size(); }
    std::shared_ptr<WFMPageWrapper> getPage(const std::shared_ptr<WFMPageUri>& uri) override {
        auto screen = std::make_shared<plat::ViewController>();
        auto label = std::make_shared<plat::Label>();
        label->setText("First screen");
        screen->view()->addSubview(label);
        return WFMPageWrapper::initWithController(screen);
    }
    plat::Value receiveEvent(const plat::Value&, const plat::Dictionary&) { return plat::Value(title_); }

private:
    std::size_t title_ = 0;
};

void writeJson(const fs::path& path, const plat::Value& value) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << plat::Json::write(value).valueOr("null");
}

// A bundle of 50 announced components, each with properties and a handler.
std::string makeBundle(const fs::path& root) {
    plat::Array native;
    plat::Array build;
    for (int i = 0; i < kComponents; ++i) {
        const plat::Value component =
            plat::Value::dictionary({{"namespace", "com.qj.bench"}, {"name", "c" + std::to_string(i)}});
        native.push_back(plat::Value::dictionary({{"component", component}, {"ios", "BenchComponent"}}));
        build.push_back(plat::Value::dictionary(
            {{"component", component},
             {"properties",
              plat::Value::dictionary({{"title", "Component " + std::to_string(i)},
                                       {"rank", i},
                                       {"tabs", plat::Value::array({plat::Value::dictionary({{"name", "a"}}),
                                                                    plat::Value::dictionary({{"name", "b"}})})}})},
             {"event", plat::Value::dictionary({{"evt_" + std::to_string(i % 5),
                                                 plat::Value::array({plat::Value::dictionary(
                                                     {{"component", component}, {"handler", "receive_evt"}})})}})}}));
    }
    const fs::path weftMill = root / "weft_mill";
    writeJson(weftMill / "app/config.json",
              plat::Value::dictionary({{"launcher", "cmp://com.qj.bench.c0/home"}, {"env", 8}, {"stage", "release"}}));
    writeJson(weftMill / "app/announce.json", plat::Value::dictionary({{"native", plat::Value(native)}}));
    writeJson(weftMill / "app/service.json", plat::Value(plat::Array()));
    writeJson(weftMill / "en/components/build.json", plat::Value(build));
    writeJson(weftMill / "en/pages/pages.json", plat::Value::dictionary({}));
    return root.string();
}

struct Setup {
    Setup() {
        plat::MainThread::adoptCurrentThread();
        root = fs::temp_directory_path() / ("bench_app_launch_" + std::to_string(::getpid()));
        fs::remove_all(root);
        plat::Sandbox::setHome((root / "home").string());
        plat::Bundle::setMainBundlePath(makeBundle(root / "bundle"));
        plat::Bundle::setPreferredLanguages({"en"});
        MUPFoundationLoad();
        AppShellRegisterClasses();
        plat::ClassRegistry::shared()
            .define<BenchComponent>("BenchComponent", "WFMComponentBase")
            .method("receive_evt:param:", wfm_eventHandler(&BenchComponent::receiveEvent));
    }
    ~Setup() { fs::remove_all(root); }
    fs::path root;
};

void freshConfiguration() {
    WFMConfigSharedReaders::resetForTesting();
    wfm_resetBundlesForTesting();
}

void BM_ParseConfigurationOnly(benchmark::State& state) {
    static Setup setup;
    for (auto _ : state) {
        freshConfiguration();
        benchmark::DoNotOptimize(WFMConfigManager::sharedManager()->getComponentEntries());
    }
}

void BM_LaunchToFirstScreen(benchmark::State& state) {
    static Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        freshConfiguration();
        WFMWeftmill::resetInstanceForTesting();
        wfm_setPerformanceLogManager(MUPPerformanceLogManager::init());
        auto application = std::make_shared<WFMApplication>();
        plat::Application::setShared(application);
        auto delegate = std::make_shared<AppDelegate>();
        application->setDelegate(delegate);
        state.ResumeTiming();

        application->simulateLaunch();
        while (plat::RunLoop::main().runOnce()) {}
        benchmark::DoNotOptimize(delegate->window()->rootViewController());

        state.PauseTiming();
        if (const auto cmp = std::dynamic_pointer_cast<WFMComponentManager>(
                WFMWeftmill::instance()->getProtocol(WFMWeftmill::kCmpProtocol))) {
            cmp->initializeQueue()->waitUntilAllOperationsAreFinished();
        }
        state.ResumeTiming();
    }
    state.counters["components"] = kComponents;
}

BENCHMARK(BM_ParseConfigurationOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaunchToFirstScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
