#include <gtest/gtest.h>

#include <thread>

#include "WFMBridgeCall.h"
#include "WFMH5/WFMCSJSBridge.h"
#include "WFMKit/WFMJSCache.h"
#include "plat/Bitmap.h"
#include "plat/Image.h"
#include "support/TestHome.h"

namespace wfm::test {
namespace {

using plat::BridgeAnswerKind;
using plat::Value;

std::shared_ptr<plat::Image> pickedImage(const std::string& uuid, bool alpha) {
    auto bitmap = std::make_shared<plat::Bitmap>(4, 4, alpha);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) bitmap->setPixel(x, y, plat::Bitmap::premultiply(200, 10, 10, alpha ? 128 : 255));
    auto image = plat::Image::imageWithBitmap(bitmap);
    WFMJSCache::setString("img-" + uuid, uuid);
    EXPECT_TRUE(WFMJSCache::setImage(image, "img-" + uuid));
    return image;
}

class CSJSBridgeTest : public ::testing::Test {
protected:
    ~CSJSBridgeTest() override {
        WFMCSJSBridge::setServices({});
        WFMJSCache::clearMemory();
    }
    void install() {
        WFMCSJSBridge::Services services;
        services.avatarURL = [](std::int64_t uid, const std::string& realm, std::int64_t size) {
            return std::optional<std::string>("https://avatar.test/" + std::to_string(uid) + "/" + realm + "/" +
                                              std::to_string(size));
        };
        services.downloadURL = [](const std::string& session, const std::optional<std::string>& id,
                                  const std::optional<std::string>& path, std::int64_t size) {
            return std::optional<std::string>("https://cs.test/" + id.value_or("-") + "/" + path.value_or("-") +
                                              "?s=" + session + "&size=" + std::to_string(size));
        };
        services.upload = [this](const WFMCSJSBridge::UploadRequest& request, const WFMCSJSBridge::Progress& progress) {
            uploaded = request;
            for (std::int64_t sent : {0, 333, 1000}) progress(sent, 1000);
            if (request.dentry.get("name").asString() == "bad") {
                return plat::Result<plat::Dictionary>(plat::Error::make("CS", 3, "entry refused"));
            }
            plat::Dictionary entry = request.dentry;
            entry.set("dentry_id", "d-1");
            return plat::Result<plat::Dictionary>(entry);
        };
        WFMCSJSBridge::setServices(services);
    }
    Value sync(const std::string& operation, const Value& param) {
        BridgeCall call(false);
        return *bridge.invokeExportedOperation(operation, call.context, param);
    }

    plat::test::TestHome home;
    WFMCSJSBridge bridge;
    WFMCSJSBridge::UploadRequest uploaded;
};

TEST_F(CSJSBridgeTest, AddressesComeFromTheInstalledServicesOrAreEmpty) {
    EXPECT_EQ(sync("getAvatarWithUid", Value::dictionary({{"uid", 7}, {"size", 80}})), Value(""));
    install();
    EXPECT_EQ(sync("getAvatarWithUid", Value::dictionary({{"uid", 7}, {"size", 80}})),
              Value("https://avatar.test/7//80"));
    EXPECT_EQ(sync("getAvatarWithUid", Value::dictionary({{"uid", 0}, {"size", 80}})), Value(""));
    EXPECT_EQ(sync("getDownLoadUrlByDentryId", Value::dictionary({{"dentryId", "d9"}, {"size", 2}, {"session", "s"}})),
              Value("https://cs.test/d9/-?s=s&size=2"));
    EXPECT_EQ(sync("getDownLoadUrlByDentryId", Value::dictionary({{"size", 2}})), Value(""));
    EXPECT_EQ(sync("getDownLoadUrlByPath", Value::dictionary({{"path", "/a/b.png"}, {"session", "s"}})),
              Value("https://cs.test/-//a/b.png?s=s&size=0"));
}

TEST_F(CSJSBridgeTest, UploadsThePickedImageWithProgress) {
    {
        BridgeCall call;
        bridge.upLoadFileByUUID(call.context, Value::dictionary({{"uuid", "u1"}}));
        EXPECT_EQ(call.onlyAnswer()["message"], Value("content service is not available"));
    }
    install();
    pickedImage("opaque", false);
    pickedImage("clear", true);
    const Value detail =
        Value::dictionary({{"dentry", Value::dictionary({{"name", "photo"}})},
                           {"extend_upload_data", Value::dictionary({{"infoJson", "{\"a\":1}"}, {"metaJson", "{}"}})},
                           {"session", "sess"}});

    BridgeCall call;
    bridge.upLoadFileByUUID(call.context, Value::dictionary({{"uuid", "opaque"}, {"detailParam", detail}}));
    auto answers = call.answers();
    ASSERT_EQ(answers.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(answers[i].kind, BridgeAnswerKind::Progress);
    EXPECT_EQ(answers[0].value["returnMessage"], Value("0.00"));
    EXPECT_EQ(answers[1].value["returnMessage"], Value("0.33"));
    EXPECT_EQ(answers[2].value["returnMessage"], Value("1.00"));
    EXPECT_EQ(answers[3].value, Value::dictionary({{"name", "photo"}, {"dentry_id", "d-1"}, {"result", true}}));
    ASSERT_GE(uploaded.bytes.size(), 2u);
    EXPECT_EQ(uploaded.bytes[0], 0xFF) << "an opaque image goes as JPEG";
    EXPECT_EQ(uploaded.bytes[1], 0xD8);
    EXPECT_EQ(uploaded.infoJson, "{\"a\":1}");
    EXPECT_EQ(uploaded.session, "sess");

    BridgeCall clear;
    bridge.upLoadFileByUUID(clear.context, Value::dictionary({{"uuid", "clear"}, {"detailParam", detail}}));
    EXPECT_EQ(uploaded.bytes[0], 0x89) << "an image with alpha goes as PNG";

    BridgeCall refused;
    bridge.upLoadFileByUUID(
        refused.context,
        Value::dictionary({{"uuid", "opaque"},
                           {"detailParam", Value::dictionary({{"dentry", Value::dictionary({{"name", "bad"}})}})}}));
    EXPECT_EQ(refused.answers().back().value["message"], Value("entry refused"));
    EXPECT_EQ(WFMCSJSBridge::progressText(5, 0), "0.00");
}

}  // namespace
}  // namespace wfm::test
