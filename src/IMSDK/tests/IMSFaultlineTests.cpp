#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IMSDK/src/Util/IMSFaultline.h"
#include "IMSDKTestSupport.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMKit/tests/WFMRecordingComponent.h"

namespace ims::test {
namespace {

// The crash-report event reaches a recording handler in place of the main
// container's.
class IMSFaultlineTests : public IMSDKFixture {
protected:
    void SetUp() override {
        IMSDKFixture::SetUp();
        WFMRecordingComponent::registerClass();
        WFMWeftmill::resetInstanceForTesting();
        WFMWeftmill::instance()->initialize();
        const auto cmp = std::dynamic_pointer_cast<WFMComponentManager>(WFMWeftmill::instance()->getProtocol("cmp"));
        ASSERT_NE(cmp, nullptr);
        recorder_->setId("com.qj.test.crash");
        ASSERT_TRUE(cmp->registerComponent(recorder_, "com.qj.test.crash"));
        WFMWeftmill::instance()->registerEvent("report_exception_name", "com.qj.test.crash", "receive_first");
    }
    void TearDown() override {
        WFMWeftmill::resetInstanceForTesting();
        IMSDKFixture::TearDown();
    }

    std::vector<std::shared_ptr<IMSException>> reported() const {
        std::vector<std::shared_ptr<IMSException>> out;
        for (const auto& call : recorder_->calls()) {
            out.push_back(call.param.get("report_exception_param_key").asObjectOf<IMSException>());
        }
        return out;
    }

    static std::vector<std::string> keys(const IMSException& exception) {
        std::vector<std::string> out;
        for (const auto& entry : exception.userInfoEntries()) out.push_back(entry.first);
        return out;
    }

    std::shared_ptr<WFMRecordingComponent> recorder_ = std::make_shared<WFMRecordingComponent>();
};

TEST_F(IMSFaultlineTests, AReportCarriesTheErrorTheUserInfoAndTheDebugTextInOrder) {
    const plat::Error error = plat::Error::make("im", 5001, "bad magic");
    IMSFaultline::reportExceptionWithName("im.core.socket_disconnect", std::string("closed"), error,
                                          plat::Value::dictionary({{"host", "127.0.0.1"}, {"port", 22200}}),
                                          std::string("connect line:12"));
    const auto exceptions = reported();
    ASSERT_EQ(exceptions.size(), 1u);
    const auto& exception = *exceptions[0];
    EXPECT_EQ(exception.name(), "im.core.socket_disconnect");
    EXPECT_EQ(exception.reason(), std::optional<std::string>("closed"));
    EXPECT_EQ(keys(exception),
              (std::vector<std::string>{"code", "domain", "localizedDescription", "host", "port", "debugInfo"}));
    EXPECT_EQ(exception.userInfo().get("code"), plat::Value(5001));
    EXPECT_EQ(exception.userInfo().get("domain"), plat::Value("im"));
    EXPECT_EQ(exception.userInfo().get("localizedDescription"), plat::Value("bad magic"));
    EXPECT_EQ(exception.userInfo().get("debugInfo"), plat::Value("connect line:12"));
}

TEST_F(IMSFaultlineTests, CodeZeroUserInfoCodeAndNilExceptions) {
    IMSFaultline::reportExceptionWithName("im.core.auth_fail", std::nullopt, plat::Error("im", 0), plat::Value(),
                                          std::nullopt);
    IMSFaultline::reportExceptionWithName("im.core.set_user_config_fail", std::nullopt, plat::Error("im", 12),
                                          plat::Value::dictionary({{"code", 7}}), std::nullopt);
    IMSFaultline::reportException(nullptr);
    const auto exceptions = reported();
    ASSERT_EQ(exceptions.size(), 2u) << "nothing is fired for a nil exception";
    EXPECT_EQ(keys(*exceptions[0]), (std::vector<std::string>{"domain", "localizedDescription"}))
        << "an error of code 0 gives no code";
    EXPECT_EQ(keys(*exceptions[1]), (std::vector<std::string>{"code", "domain", "localizedDescription"}));
    EXPECT_EQ(exceptions[1]->userInfo().get("code"), plat::Value(7)) << "the user info's code replaces the error's";
    EXPECT_EQ(IMS_FAULTLINE_DEBUG_INFO.rfind("TestBody line:", 0), 0u);
}

}  // namespace
}  // namespace ims::test
