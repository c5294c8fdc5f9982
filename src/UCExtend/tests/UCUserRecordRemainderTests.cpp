// The user record's avatar and the older searches, against the extended peer.

#include "UCEFixture.h"
#include "UCSDK/UCUser.h"
#include "UCSDK/UserExinfoSearchModel.h"
#include "plat/Json.h"

namespace uce::test {
namespace {

class UCUserRecordRemainderTest : public UCEFixture {};

TEST_F(UCUserRecordRemainderTest, SetAvatarAnswersTheUploadsResult) {
    auto user = signIn()->user();
    auto bitmap = std::make_shared<plat::Bitmap>(30, 20, false);
    auto image = plat::Image::imageWithBitmap(bitmap);
    bool ok = false;
    plat::Error error;
    offMain([&] { ok = user->setAvatar(image, std::string("uc.kxp"), &error); });
    EXPECT_TRUE(ok) << error.description();
    EXPECT_EQ(peer_.requestsTo("PUT", "/direct/avatars/1001/realms/uc.kxp").size(), 1u);

    peer_.control(plat::Dictionary{{"fail_upload", "UC/AVATAR_TOO_LARGE"}});
    offMain([&] { ok = user->setAvatar(image, std::nullopt, &error); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(tdw_errorCode(error), "UC/AVATAR_TOO_LARGE");

    plat::Error missing;
    offMain([&] { ok = user->setAvatar(nullptr, std::nullopt, &missing); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(missing.domain(), "UCErrorDomain");
}

TEST_F(UCUserRecordRemainderTest, SearchesPostTheConditionsAndMapTheAnswer) {
    signIn();
    plat::Error error;
    std::optional<std::vector<std::shared_ptr<UCUser>>> users;
    offMain([&] {
        users = UCUser::searchUsersByRealm("uc", {"level", "title"}, {plat::Value(3), plat::Value("read%")},
                                           {"eq", "like"}, "level", true, 2, 1, &error);
    });
    ASSERT_TRUE(users) << error.description();
    ASSERT_EQ(users->size(), 2u);
    EXPECT_EQ(users->at(0)->uid(), 7u);
    auto posts = peer_.requestsTo("POST", "/v0.93/users/extend/actions/search");
    ASSERT_EQ(posts.size(), 1u);
    auto body = plat::Json::parse(posts[0]["body"].asString()).value();
    EXPECT_EQ(body["property_scope_type"].asString(), "realm");
    EXPECT_EQ(body["property_scope_value"].asString(), "uc");
    EXPECT_EQ(body["order"].asString(), "level");
    EXPECT_EQ(body["order_type"].asString(), "asc");
    EXPECT_EQ(body["offset"].asInt(), 2);
    EXPECT_EQ(body["limit"].asInt(), 2);
    const plat::Value expected =
        plat::Json::parse(R"([{"property_name":"level","property_value":3,"operator":"eq"},)"
                          R"({"property_name":"title","property_value":"read%","operator":"like"}])")
            .value();
    EXPECT_EQ(body["query_propertys"], expected);

    offMain([&] {
        users = UCUser::searchUsersByOrgId(7, {"level"}, {plat::Value(1)}, {"ge"}, "level", false, 0, 0, &error);
    });
    ASSERT_TRUE(users);
    posts = peer_.requestsTo("POST", "/v0.93/users/extend/actions/search");
    body = plat::Json::parse(posts.back()["body"].asString()).value();
    EXPECT_EQ(body["property_scope_type"].asString(), "org");
    EXPECT_EQ(body["property_scope_value"].asString(), "7");
    EXPECT_EQ(body["order_type"].asString(), "desc");
    // Organisation fields of the answer ("org__" keys) are folded into orgExInfo.
    std::shared_ptr<UCUser> alice;
    for (const auto& user : *users) {
        if (user->uid() == 1001) alice = user;
    }
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->orgExInfo()["real_name"].asString(), "Alice Liddell");

    // Conditions of unequal lengths: the missing-argument error, no request.
    plat::Error mismatch;
    offMain([&] { users = UCUser::searchUsersByRealm("uc", {"level"}, {}, {"eq"}, "level", true, 10, 0, &mismatch); });
    EXPECT_FALSE(users);
    EXPECT_EQ(mismatch.domain(), "UCErrorDomain");
    EXPECT_EQ(peer_.requestsTo("POST", "/v0.93/users/extend/actions/search").size(), 2u);
}

}  // namespace
}  // namespace uce::test
