#include <gtest/gtest.h>

#include "ContentServiceSDK/CSExtendUploadData.h"
#include "ContentServiceSDK/CSUploadParams.h"
#include "plat/Json.h"

namespace {

TEST(CSExtendUploadDataTest, OnlySetValuesBecomeFormFields) {
    CSExtendUploadData data;
    EXPECT_EQ(data.formFields().size(), 0u);
    EXPECT_EQ(CSExtendUploadData::JSONKeyPathsByPropertyKey().size(), 0u);
    data.infoJson = plat::Dictionary();
    EXPECT_FALSE(data.formFields().contains("infoJson"));
    data.infoJson.set("k", plat::Value("v"));
    data.chunks = 3;
    data.expireDays = 7;
    const auto fields = data.formFields();
    EXPECT_EQ(fields.get("infoJson").asString(), R"({"k":"v"})");
    EXPECT_EQ(fields.get("chunks").asInt(), 3);
    EXPECT_EQ(fields.get("expireDays").asInt(), 7);
    EXPECT_FALSE(fields.contains("chunk"));
    EXPECT_FALSE(fields.contains("metaJson"));
}

TEST(CSExtendUploadDataTest, ModelsFromJSON) {
    const auto json =
        plat::Json::parse(std::string_view(R"({"filePath":"/a/b","chunks":2,"metaJson":{"w":1}})")).value();
    const auto data = CSExtendUploadData::modelFromJSON(json);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->filePath, "/a/b");
    EXPECT_EQ(data->chunks, 2u);
    EXPECT_EQ(data->metaJson.get("w").asInt(), 1);
    EXPECT_FALSE(CSExtendUploadData::modelFromJSON(plat::Value("x")));

    const auto params =
        CSUploadParams::modelFromJSON(plat::Json::parse(std::string_view(R"({"upload_url":"http://s/o"})")).value());
    ASSERT_TRUE(params);
    EXPECT_EQ(params->uploadUrl, "http://s/o");
    EXPECT_TRUE(params->uploadToken.empty());
    EXPECT_TRUE(params->objectName.empty());
}

}  // namespace
