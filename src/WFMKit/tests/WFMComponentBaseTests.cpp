#include <gtest/gtest.h>

#include <filesystem>

#include "LogCapture.h"
#include "MUPFoundationUtils/NSBundle+MUPSandbox.h"
#include "WFMKit/NSString+WFMKitHelper.h"
#include "WFMKit/WFMComponentBase.h"
#include "WFMKit/WFMComponentDispatcher.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMSandbox.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMRecordingComponent.h"
#include "WFMTestEnvironment.h"
#include "plat/Bundle.h"

namespace fs = std::filesystem;

namespace {

class WFMComponentBaseTests : public WFMTestEnvironment {
protected:
    void SetUp() override {
        WFMRecordingComponent::registerClass();
        component_->setId("com.qj.test.base");
        component_->setProperties(WFMConfigPropertyDictionary{
            {"title", WFMConfigPropertyAccess::accessWithObject("Base")},
            {"count", WFMConfigPropertyAccess::accessWithObject(12)},
            {"tabs", WFMConfigPropertyAccess::accessWithObject(plat::Value::array(
                         {plat::Value::dictionary({{"name", "a"}}), plat::Value::dictionary({{"name", "b"}})}))}});
    }

    std::shared_ptr<WFMRecordingComponent> component_ = std::make_shared<WFMRecordingComponent>();
};

TEST(WFMComponentBaseNames, HandlerSelectorsEndInParam) {
    const std::pair<const char*, const char*> cases[] = {
        {"receive_evt", "receive_evt:param:"},
        {"receive_evt:", "receive_evt:param:"},
        {"receive_evt:param:", "receive_evt:param:"},
        {"on:param:more", "on:param:more"},
        {"", ":param:"},
    };
    for (const auto& [name, selector] : cases) {
        EXPECT_EQ(WFMComponentBase::responeMethodNameWithMethodName(name), selector) << name;
    }
}

TEST_F(WFMComponentBaseTests, ConfigurationIsNewlyEmptyAndPropertiesAnswerTheEmptyAccessor) {
    const auto fresh = std::make_shared<WFMComponentBase>();
    ASSERT_TRUE(fresh->json().has_value());
    EXPECT_TRUE(fresh->json()->empty());
    EXPECT_FALSE(fresh->properties());
    EXPECT_EQ(fresh->getPropertyWithKey("anything"), WFMConfigPropertyAccess::nilAccess());

    EXPECT_EQ(component_->getPropertyWithKey("missing"), WFMConfigPropertyAccess::nilAccess());
    EXPECT_EQ(component_->getPropertyWithKey(std::nullopt), WFMConfigPropertyAccess::nilAccess());
    EXPECT_EQ(component_->getPropertyWithKey("name", 1, "tabs")->toString(), "b");
    EXPECT_EQ(component_->getPropertyWithKey("name", 2, "tabs"), WFMConfigPropertyAccess::nilAccess());
    EXPECT_EQ(component_->getPropertyWithKey("name", 0, "missing"), WFMConfigPropertyAccess::nilAccess());
}

TEST_F(WFMComponentBaseTests, OlderTypedGettersFallBackToTheirDefaults) {
    EXPECT_EQ(component_->getProperty("title"), "Base");
    EXPECT_EQ(component_->getProperty("missing", "fallback"), "fallback");
    EXPECT_EQ(component_->getProperty(std::nullopt), std::nullopt);
    EXPECT_EQ(component_->getPropertyInt("count", 5), 12);
    EXPECT_EQ(component_->getPropertyInt(std::nullopt, 5), 5);
    EXPECT_EQ(component_->getPropertyInt("missing", -1), -1);
    EXPECT_TRUE(component_->getPropertyBool("count", false));
    EXPECT_TRUE(component_->getPropertyBool("missing", true));
    EXPECT_EQ(component_->getPropertyArray("tabs", {}).size(), 2u);
    EXPECT_EQ(component_->getPropertyPageUri("missing", nullptr), nullptr);
}

TEST_F(WFMComponentBaseTests, ReceiveEventCallsTheRegisteredMethodOrAnswersNil) {
    EXPECT_EQ(component_->receiveEvent({}, "receive_first", {}), plat::Value("first:com.qj.test.base"));
    EXPECT_EQ(component_->receiveEvent({}, "receive_first:", {}), plat::Value("first:com.qj.test.base"));
    LogCapture log;
    EXPECT_TRUE(component_->receiveEvent({}, " ", {}).isNil());
    EXPECT_TRUE(component_->receiveEvent({}, "receive_unknown", {}).isNil());
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(component_->names(), (std::vector<std::string>{"first", "first"}));
}

TEST_F(WFMComponentBaseTests, SandboxesLieUnderTheDataRootPerComponentAndUser) {
    const fs::path root = fs::path(mup_documentsDirectory()) / "weft_mill/data";

    const auto shared = component_->dataDirectorySanboxWithUniqueUserName(std::nullopt);
    EXPECT_EQ(shared->dataPath(), (root / "com.qj.test.base").string());
    const auto user = component_->dataDirectorySanboxWithUniqueUserName("alice");
    EXPECT_EQ(user->dataPath(), (root / "com.qj.test.base" / "alice").string());
    EXPECT_TRUE(fs::is_directory(root / "com.qj.test.base" / "alice"));

    const auto rootOnly = WFMSandbox::sandboxWithComponentId(std::nullopt, "alice");
    EXPECT_EQ(rootOnly->dataPath(), root.string());
    EXPECT_FALSE(fs::exists(root / "alice"));
    EXPECT_EQ(rootOnly->domainPathWithOriginPath(std::nullopt), std::nullopt);

    EXPECT_EQ(component_->getDataDirectory(), (root / "com.qj.test.base").string());
    EXPECT_TRUE(fs::is_directory(component_->getDataDirectory()));
}

TEST_F(WFMComponentBaseTests, BundleTextsFallBackToTheKey) {
    EXPECT_EQ(wfm_localizedStringWithKey("app_only", nullptr), "From the application");
    EXPECT_EQ(wfm_localizedStringWithKey("no_such_key", plat::Bundle::mainBundle()), "no_such_key");
}

TEST_F(WFMComponentBaseTests, PageDispatchersForwardOnlyHarmlessEvents) {
    WFMWeftmill::resetInstanceForTesting();
    WFMWeftmill::instance()->initialize();
    const auto cmp = std::dynamic_pointer_cast<WFMComponentManager>(WFMWeftmill::instance()->getProtocol("cmp"));
    ASSERT_NE(cmp, nullptr);
    ASSERT_TRUE(cmp->registerComponent(component_, "com.qj.test.base"));
    WFMWeftmill::instance()->registerEvent("page_evt", "com.qj.test.base", "receive_first");

    const auto dispatcher = WFMComponentDispatcher::init();
    EXPECT_TRUE(dispatcher->triggerEvent("page_evt", {}));
    EXPECT_TRUE(dispatcher->triggerEvent("nobody_listens", {}));
    LogCapture log;
    for (const char* refused : {"KEY_ADAPTER_LONIN_EVENT", "KEY_ADAPTER_LONIN_OUT_EVENT",
                                "applicationWillTerminate:", "event_register_weftmill_jsbridge",
                                "event_register_weftmill_menu", "set_login_page", "send_customIMMessage"}) {
        EXPECT_FALSE(dispatcher->triggerEvent(refused, {{"UCCLoginUserKey", 42}})) << refused;
    }
    EXPECT_EQ(component_->names(), std::vector<std::string>{"first"});
    EXPECT_EQ(log.errors().size(), 7u);
    cmp->initializeQueue()->waitUntilAllOperationsAreFinished();
    WFMWeftmill::resetInstanceForTesting();
}

}  // namespace
