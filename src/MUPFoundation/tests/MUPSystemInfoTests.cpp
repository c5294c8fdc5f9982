#include <gtest/gtest.h>

#include <vector>

#include "../../../platform/core/tests/PythonPeer.h"
#include "MUPFoundation/MUPSystemInfo.h"
#include "MUPFoundation/UIDevice+MUPHelper.h"
#include "MUPFoundation/UIDevice+MUPIdentifier.h"
#include "plat/Application.h"
#include "plat/Bundle.h"
#include "plat/Digest.h"
#include "plat/CaptureDevice.h"
#include "plat/Device.h"
#include "plat/Exception.h"
#include "plat/PropertyList.h"
#include "plat/Screen.h"

namespace {

using plat::test::runPython;

// A main bundle of its own with the given information dictionary.
class SystemInfoFixture : public ::testing::Test {
protected:
    SystemInfoFixture() { reset(); }
    ~SystemInfoFixture() override {
        reset();
        plat::Bundle::setMainBundlePath("");
    }

    static void reset() {
        plat::Device::reset();
        plat::Screen::resetMainScreen();
        plat::CaptureDevice::reset();
        plat::Application::resetShared();
        MUPSystemInfo::resetForTesting();
    }

    void useBundle(const std::string& name, const plat::Dictionary& info) {
        const std::string path = folder_.file(name);
        std::filesystem::create_directories(path);
        auto xml = plat::PropertyList::writeXML(plat::Value(info));
        ASSERT_TRUE(xml);
        plat::test::writeFile(path + "/Info.plist", *xml);
        plat::Bundle::setMainBundlePath(path);
    }

    plat::test::TempFolder folder_;
};

using MUPSystemInfoTests = SystemInfoFixture;

TEST_F(MUPSystemInfoTests, SystemAndBundleAnswers) {
    useBundle(
        "app",
        {{"CFBundleVersion", "2031"}, {"CFBundleShortVersionString", "2.3.1"}, {"CFBundleIdentifier", "com.qj.kxp"}});
    EXPECT_EQ(MUPSystemInfo::OSVersion(), "iOS 9.3");
    plat::Device::setSystem("iPhone OS", "8.1");
    EXPECT_EQ(MUPSystemInfo::OSVersion(), "iPhone OS 8.1");
    EXPECT_EQ(MUPSystemInfo::appVersion(), "2031");
    EXPECT_EQ(MUPSystemInfo::appShortVersion(), "2.3.1");
    EXPECT_EQ(MUPSystemInfo::appIdentifier(), "com.qj.kxp");

    useBundle("other", {{"CFBundleIdentifier", "com.qj.other"}});
    EXPECT_EQ(MUPSystemInfo::appIdentifier(), "com.qj.kxp") << "read once per process";
    EXPECT_FALSE(MUPSystemInfo::appVersion());
    MUPSystemInfo::resetForTesting();
    EXPECT_EQ(MUPSystemInfo::appIdentifier(), "com.qj.other");
}

TEST_F(MUPSystemInfoTests, SingletonRefusesInitBeforeItExists) {
    EXPECT_THROW(MUPSystemInfo::init(), plat::Exception);
    const auto one = MUPSystemInfo::singleton();
    EXPECT_EQ(MUPSystemInfo::init(), one);
    EXPECT_EQ(one->copy(), one);
    EXPECT_EQ(one->mutableCopy(), one);
    EXPECT_EQ(MUPSystemInfo::singleton(), one);
}

TEST_F(MUPSystemInfoTests, AppSchemaTakesTheFirstNonEmptyFirstScheme) {
    useBundle("app",
              {{"CFBundleURLTypes",
                plat::Array{
                    plat::Dictionary{{"CFBundleURLName", "empty"}, {"CFBundleURLSchemes", plat::Array{""}}},
                    plat::Dictionary{{"CFBundleURLName", "none"}},
                    plat::Dictionary{{"CFBundleURLName", "main"}, {"CFBundleURLSchemes", plat::Array{"kxp", "other"}}},
                    plat::Dictionary{{"CFBundleURLName", "share"}, {"CFBundleURLSchemes", plat::Array{"share"}}}}}});
    EXPECT_EQ(MUPSystemInfo::appSchema(), "kxp");
    EXPECT_EQ(MUPSystemInfo::appSchema(std::string("share")), "share");
    EXPECT_FALSE(MUPSystemInfo::appSchema(std::string("empty")));
    EXPECT_FALSE(MUPSystemInfo::appSchema(std::string("nobody")));
}

TEST_F(MUPSystemInfoTests, DeviceFamilyByModel) {
    struct Case {
        const char* model;
        bool phone;
        bool pad;
    };
    for (const Case& c : std::vector<Case>{{"iPhone", true, false},
                                           {"IPHONE 6", true, false},
                                           {"iPod touch", true, false},
                                           {"itouch", true, false},
                                           {"iPad mini", false, true},
                                           {"Apple TV", false, false}}) {
        plat::Device::setModel(c.model);
        EXPECT_EQ(MUPSystemInfo::deviceModel(), c.model);
        EXPECT_EQ(MUPSystemInfo::isDevicePhone(), c.phone) << c.model;
        EXPECT_EQ(MUPSystemInfo::isDevicePad(), c.pad) << c.model;
    }
}

TEST_F(MUPSystemInfoTests, ScreenClasses) {
    struct Case {
        const char* model;
        bool requiresPhone;
        double width, height, scale;
        // isPhone, isPhone35, isPhoneRetina35, isPhoneRetina4, isPad, isPadRetina
        std::vector<bool> answers;
    };
    const std::vector<Case> cases = {
        {"iPhone", false, 320, 480, 1, {true, true, false, false, false, false}},
        {"iPhone", false, 320, 480, 2, {true, false, true, false, false, false}},
        {"iPhone", false, 320, 568, 2, {true, false, false, true, false, false}},
        {"iPhone", false, 568, 320, 2, {true, false, false, true, false, false}},  // landscape
        {"iPhone", false, 375, 667, 2, {false, false, false, false, false, false}},
        {"iPad", true, 768, 1024, 1, {true, true, false, false, true, false}},     // iPhone-only app
        {"iPad", false, 768, 1024, 1, {false, false, false, false, true, false}},  // universal app
        {"iPad", true, 768, 1024, 2, {true, false, true, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + "@" +
                     std::to_string(c.scale) + (c.requiresPhone ? " phone-only" : ""));
        plat::Bundle::setMainBundlePath("");
        useBundle(c.requiresPhone ? "phone-only" : "universal", {{"LSRequiresIPhoneOS", c.requiresPhone}});
        plat::Device::setModel(c.model);
        auto screen = plat::Screen::mainScreen();
        screen->setBounds({0, 0, c.width, c.height});
        screen->setScale(c.scale);
        EXPECT_EQ(MUPSystemInfo::requiresPhoneOS(), c.requiresPhone);
        const std::vector<bool> answers = {MUPSystemInfo::isPhone(),         MUPSystemInfo::isPhone35(),
                                           MUPSystemInfo::isPhoneRetina35(), MUPSystemInfo::isPhoneRetina4(),
                                           MUPSystemInfo::isPad(),           MUPSystemInfo::isPadRetina()};
        EXPECT_EQ(answers, c.answers);
    }
}

using MUPDeviceIdentifierTests = SystemInfoFixture;

TEST_F(MUPDeviceIdentifierTests, DerivedFromTheMachineAndTheBundleOnly) {
    useBundle("kxp", {{"CFBundleIdentifier", "com.qj.kxp"}});
    const auto vendor = plat::Device::identifierForVendor();
    ASSERT_TRUE(vendor);
    const auto unique = mup_uniqueDeviceIdentifier();
    const auto global = mup_uniqueGlobalDeviceIdentifier();
    ASSERT_TRUE(unique && global);

    // An independent computation from what survives a restart: the machine id
    // and the bundle identifier.
    const auto run =
        runPython(folder_,
                  "import hashlib, uuid\n"
                  "seed = open('/etc/machine-id').read().split('\\n')[0]\n"
                  "v = str(uuid.UUID(bytes=hashlib.md5((seed + '\\ncom.qj').encode()).digest(), version=3)).upper()\n"
                  "print(v)\n"
                  "print(hashlib.md5((v + 'com.qj.kxp').encode()).hexdigest())\n"
                  "print(hashlib.md5(v.encode()).hexdigest())\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, *vendor + "\n" + *unique + "\n" + *global + "\n");

    // After the process state is dropped the answers are the same.
    reset();
    plat::Bundle::setMainBundlePath("");
    useBundle("kxp", {{"CFBundleIdentifier", "com.qj.kxp"}});
    EXPECT_EQ(mup_uniqueDeviceIdentifier(), unique);
    EXPECT_EQ(mup_uniqueGlobalDeviceIdentifier(), global);
}

TEST_F(MUPDeviceIdentifierTests, DifferPerBundleAndPerMaker) {
    plat::Device::setDeviceSeed("device-1");
    useBundle("kxp", {{"CFBundleIdentifier", "com.qj.kxp"}});
    const auto unique1 = mup_uniqueDeviceIdentifier();
    const auto global1 = mup_uniqueGlobalDeviceIdentifier();
    useBundle("other", {{"CFBundleIdentifier", "com.qj.other"}});
    EXPECT_NE(mup_uniqueDeviceIdentifier(), unique1);
    EXPECT_EQ(mup_uniqueGlobalDeviceIdentifier(), global1) << "same maker";
    useBundle("foreign", {{"CFBundleIdentifier", "org.example.app"}});
    EXPECT_NE(mup_uniqueGlobalDeviceIdentifier(), global1) << "another maker";
    plat::Device::setDeviceSeed("device-2");
    useBundle("kxp2", {{"CFBundleIdentifier", "com.qj.kxp"}});
    EXPECT_NE(mup_uniqueDeviceIdentifier(), unique1) << "another device";
    for (const auto& id : {*unique1, *global1}) {
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST_F(MUPDeviceIdentifierTests, HardwareAddressFallback) {
    EXPECT_EQ(mup_hardwareAddressOfInterface("lo"), "00:00:00:00:00:00");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mup_hardwareAddressOfInterface("no-such-if0"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: if_nametoindex error\n");

    // Without an identifier for vendor and without "en0", there is no device text.
    plat::Device::setHasIdentifierForVendor(false);
    useBundle("app", {{"CFBundleIdentifier", "com.qj.kxp"}});
    testing::internal::CaptureStdout();
    const auto global = mup_uniqueGlobalDeviceIdentifier();
    const auto unique = mup_uniqueDeviceIdentifier();
    const std::string printed = testing::internal::GetCapturedStdout();
    if (!global) {
        EXPECT_NE(printed.find("Error: "), std::string::npos);
        // The bundle identifier alone still makes a text.
        EXPECT_EQ(unique, plat::Digest::hexString(plat::DigestAlgorithm::MD5, "com.qj.kxp"));
    } else {
        EXPECT_EQ(global->size(), 32u);
    }
}

using MUPDeviceHelperTests = SystemInfoFixture;

TEST_F(MUPDeviceHelperTests, OpeningLinks) {
    auto& app = plat::Application::shared();
    struct Case {
        bool (*open)(const plat::Value&);
        plat::Value text;
        bool opened;
        const char* link;  // the link opened, when one was
    };
    const std::vector<Case> cases = {
        {mup_dialPhone, plat::Value("10086"), true, "tel://10086"},
        {mup_dialPhone, plat::Value("tel://123 4"), true, "tel://123 4"},
        {mup_dialPhone, plat::Value("+86 10 1234"), true, "tel://+86%2010%201234"},
        {mup_dialPhone, plat::Value(""), false, nullptr},  // "tel://" has 6 characters
        {mup_dialPhone, plat::Value(), false, nullptr},
        {mup_dialPhone, plat::Value(10086), false, nullptr},
        {mup_sendSMS, plat::Value("95555"), true, "sms://95555"},
        {mup_sendEMail, plat::Value(""), true, "mailto://"},
        {mup_sendEMail, plat::Value("zhang san@example.com"), true, "mailto://zhang%20san@example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.description());
        const std::size_t before = app.openedURLs().size();
        EXPECT_EQ(c.open(c.text), c.opened);
        if (c.link) {
            ASSERT_EQ(app.openedURLs().size(), before + 1);
            EXPECT_EQ(app.openedURLs().back(), c.link);
        } else {
            EXPECT_EQ(app.openedURLs().size(), before);
        }
    }
}

TEST_F(MUPDeviceHelperTests, CameraIsRefusedOnlyWhenDenied) {
    for (auto status : {plat::AuthorizationStatus::NotDetermined, plat::AuthorizationStatus::Restricted,
                        plat::AuthorizationStatus::Authorized}) {
        plat::CaptureDevice::setAuthorizationStatus(plat::MediaType::Video, status);
        EXPECT_TRUE(mup_canAccessCamera());
    }
    plat::CaptureDevice::setAuthorizationStatus(plat::MediaType::Video, plat::AuthorizationStatus::Denied);
    EXPECT_FALSE(mup_canAccessCamera());
}

}  // namespace
