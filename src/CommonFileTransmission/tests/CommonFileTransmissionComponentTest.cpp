#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "CommonFileTransmission/CommonFileTransmissionComponent.h"
#include "CommonFileTransmission/CommonFileTransmissionManager.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMKitClasses.h"
#include "WFMKit/WFMSystemEventCom.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMKit/tests/WFMTestEnvironment.h"
#include "plat/Application.h"

namespace {

// The application's own bundle: the component is found through the shipped
// configuration, as in the running application.
class FileTransmissionComponentTest : public WFMTestEnvironment {
protected:
    FileTransmissionComponentTest() : WFMTestEnvironment(std::string(APP_SOURCE_DIR) + "/bundle") {}

    void SetUp() override {
        WFMKitRegisterClasses();
        CommonFileTransmissionRegisterClasses();
        WFMWeftmill::resetInstanceForTesting();
        plat::Application::resetShared();
        CommonFileTransmissionManager::resetForTesting();
        WFMWeftmill::instance()->initialize();
    }
    void TearDown() override {
        if (const auto cmp =
                std::dynamic_pointer_cast<WFMComponentManager>(WFMWeftmill::instance()->getProtocol("cmp"))) {
            cmp->initializeQueue()->waitUntilAllOperationsAreFinished();
        }
        WFMWeftmill::resetInstanceForTesting();
        plat::Application::resetShared();
        CommonFileTransmissionManager::resetForTesting();
    }

    static std::shared_ptr<WFMSystemEventCom> systemEvents() {
        return std::dynamic_pointer_cast<WFMSystemEventCom>(
            WFMWeftmill::instance()->getComponent(WFMWeftmill::kSystemEventComponentId));
    }
    static std::shared_ptr<CommonFileTransmissionManager> manager() {
        return CommonFileTransmissionManager::sharedInstance();
    }
};

TEST_F(FileTransmissionComponentTest, TheShippedConfigurationAnnouncesTheComponent) {
    const auto component = WFMWeftmill::instance()->getComponent(CommonFileTransmissionComponent::kComponentId);
    ASSERT_TRUE(std::dynamic_pointer_cast<CommonFileTransmissionComponent>(component));
    EXPECT_EQ(component->getId(), CommonFileTransmissionComponent::kComponentId);
}

// The sign-in screens broadcast through the system-event component; each
// sign-in switches the shared manager to that user, a sign-out to no user.
TEST_F(FileTransmissionComponentTest, FrameworkSignInAndSignOutSwitchTheUser) {
    const auto events = systemEvents();
    ASSERT_TRUE(events);
    EXPECT_EQ(manager()->currentUserId(), std::optional<std::uint64_t>(0));

    events->sentLoginEvent(plat::Value(), {{WFMSystemEventCom::kLoginUserKey, plat::Value(std::int64_t{101})}});
    EXPECT_EQ(manager()->currentUserId(), std::optional<std::uint64_t>(101));
    const auto first = manager()->currentUploaderManager();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->currentUserId(), 101u);

    events->sentLoginEvent(plat::Value(), {{WFMSystemEventCom::kLoginUserKey, "202"}});
    EXPECT_EQ(manager()->currentUserId(), std::optional<std::uint64_t>(202));

    events->sentLogoutEvent(plat::Value(), {});
    EXPECT_FALSE(manager()->currentUserId());
    EXPECT_FALSE(manager()->currentUploaderManager());
    EXPECT_FALSE(manager()->currentDownloaderManager());

    // A sign-in without a readable id leaves the manager without a user.
    events->sentLoginEvent(plat::Value(), {{"other", plat::Value(std::int64_t{5})}});
    EXPECT_FALSE(manager()->currentUserId());

    // The same broadcast fired by name through the factory finds the first
    // user's managers again.
    WFMWeftmill::instance()->triggerEvent(plat::Value(), WFMComponentManager::kLoginEvent,
                                          {{WFMSystemEventCom::kLoginUserKey, plat::Value(std::int64_t{101})}});
    EXPECT_EQ(manager()->currentUserId(), std::optional<std::uint64_t>(101));
    EXPECT_EQ(manager()->currentUploaderManager(), first);
}

}  // namespace
