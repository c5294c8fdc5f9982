// The text form, the dictionary form, equality and the hash.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "ApnsProviderServerMethods.pb.h"
#include "Common.pb.h"
#include "Config.pb.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "Package.pb.h"
#include "UserAccessServerClientMethods.pb.h"
#include "WireTestSupport.h"

namespace pb = imsdk::pb;
using imsdk_test::bytesFromHex;

namespace {

TEST(IMWireForms, TextFormOfABody) {
    pb::Body body;
    body.mutable_from()->set_resource_type(1);
    EXPECT_EQ(pb::description(body), "from {\n  resourceType: 1\n}\n");
    body.add_msgs(std::string("\x20\x01", 2));
    body.add_msgs("");
    EXPECT_EQ(pb::description(body), "from {\n  resourceType: 1\n}\nmsgs: 2001\nmsgs: \n");

    std::string out = "head\n";
    pb::writeDescriptionTo(body, out, "    ");
    EXPECT_EQ(out, "head\n    from {\n      resourceType: 1\n    }\n    msgs: 2001\n    msgs: \n");
}

TEST(IMWireForms, TextFormOfValuesAndUnknownFields) {
    struct Case {
        const char* name;
        std::function<std::string()> text;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"uint64 prints as signed",
         [] {
             pb::QueryStatusRequest m;
             m.set_service_type("x");
             m.set_service_number(std::numeric_limits<std::uint64_t>::max());
             return pb::description(m);
         },
         "serviceType: x\nserviceNumber: -1\n"},
        {"sint32, bool and json names",
         [] {
             pb::UserConfig m;
             m.set_token("t");
             m.set_hide_content(true);
             m.set_i18n("cn");
             m.mutable_no_disturb()->mutable_start()->set_hour(0);
             return pb::description(m);
         },
         "token: t\nnoDisturb {\n  start {\n    hour: 0\n  }\n}\nhideContent: 1\ni18N: cn\n"},
        {"info description under its own label",
         [] {
             pb::Info m;
             m.set_description("d");
             m.set_extra_info(std::string("\xAB\x01", 2));
             return pb::description(m);
         },
         "pb_description: d\nextraInfo: ab01\n"},
        {"repeated elements and packed numbers",
         [] {
             pb::QueryStatusResponse m;
             m.add_svc_status_list()->set_available(false);
             m.add_svc_status_list()->set_service_type("s");
             return pb::description(m);
         },
         "svcStatusList {\n  available: 0\n}\nsvcStatusList {\n  serviceType: s\n}\n"},
        {"unknown fields after the known ones",
         [] {
             auto m = pb::parseFromData<pb::ResponseMsg>(
                 bytesFromHex("08 01 12 02 05 06 18 03 38 09 42 02 61 62 4D 01 00 00 00 51 02 00 00 00 00 00 00 00 "
                              "5B 08 07 5C"));
             return m.ok() ? pb::description(**m) : m.error().description();
         },
         "seq: 1\ntargetIdx: 5\ntargetIdx: 6\nerrCode: -2\n7: 9\n8: 6162\n9: 0x00000001\n10: 0x0000000000000002\n"
         "11 {\n  1: 7\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(), c.expected);
    }
}

TEST(IMWireForms, DictionaryForm) {
    pb::Info info;
    info.set_description("d");
    info.set_service_name("s");
    const plat::Dictionary infoDictionary = pb::dictionary(info);
    EXPECT_EQ(infoDictionary, (plat::Dictionary{{"pb_description", "d"}, {"serviceName", "s"}}));
    EXPECT_FALSE(infoDictionary.contains("description"));

    pb::QueryStatusResponse answer;
    EXPECT_TRUE(pb::dictionary(answer).empty());
    auto* first = answer.add_svc_status_list();
    first->set_service_type("a");
    first->set_available(false);
    auto* second = answer.add_svc_status_list();
    second->set_service_number(std::numeric_limits<std::uint64_t>::max());
    second->set_info(std::string("\x01", 1));
    const plat::Dictionary answerDictionary = pb::dictionary(answer);
    ASSERT_EQ(answerDictionary.size(), 1u);
    EXPECT_EQ(answerDictionary["svcStatusList"],
              plat::Value::array({plat::Value::dictionary({{"serviceType", "a"}, {"available", false}}),
                                  plat::Value::dictionary({{"serviceNumber", std::int64_t{-1}},
                                                           {"info", plat::Value(plat::Data{0x01})}})}));

    // Repeated numbers and byte strings always have their key; repeated
    // messages without elements and unknown fields add nothing.
    auto response = pb::parseFromData<pb::ResponseMsg>(bytesFromHex("08 00 38 01"));
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(pb::dictionary(**response), (plat::Dictionary{{"seq", 0}, {"targetIdx", plat::Value::array({})}}));
    pb::Body body;
    body.set_flag(3);
    EXPECT_EQ(pb::dictionary(body), (plat::Dictionary{{"flag", 3}, {"msgs", plat::Value::array({})}}));
    pb::UserConfig cfg;
    cfg.set_i18n("en");
    cfg.set_hide_content(false);
    EXPECT_EQ(pb::dictionary(cfg), (plat::Dictionary{{"hideContent", false}, {"i18N", "en"}}));

    // storeInDictionary adds to what is there.
    plat::Dictionary existing{{"other", 1}};
    pb::storeInDictionary(info, existing);
    EXPECT_EQ(existing.size(), 3u);
}

TEST(IMWireForms, EqualityGoesByPresenceValueAndUnknownFields) {
    pb::RequestMsg withSeq;
    withSeq.set_seq(0);
    EXPECT_FALSE(pb::isEqual(withSeq, pb::RequestMsg::default_instance()));
    EXPECT_TRUE(pb::isEqual(withSeq, withSeq));
    EXPECT_FALSE(pb::isEqual(withSeq, pb::ResponseMsg()));

    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    for (const auto& c : std::vector<Case>{{"20 00", "20 00", true},
                                           {"20 01 38 05", "38 05 20 01", true},
                                           {"20 01 38 05", "20 01 38 06", false},
                                           {"20 01 38 05", "20 01", false},
                                           {"20 01 20 02", "20 02", true},
                                           {"", "", true}}) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        auto a = pb::parseFromData<pb::RequestMsg>(bytesFromHex(c.a));
        auto b = pb::parseFromData<pb::RequestMsg>(bytesFromHex(c.b));
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_EQ(pb::isEqual(**a, **b), c.equal);
        if (c.equal) {
            EXPECT_EQ(pb::hash(**a), pb::hash(**b));
        }
    }

    // Empty repeated fields compare equal and hash equal.
    auto first = pb::parseFromData<pb::Body>(bytesFromHex("18 01"));
    auto second = pb::parseFromData<pb::Body>(bytesFromHex("18 01"));
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_TRUE(pb::isEqual(**first, **second));
    EXPECT_EQ(pb::hash(**first), pb::hash(**second));
    EXPECT_TRUE(pb::isEqual(pb::QueryStatusResponse(), pb::QueryStatusResponse::default_instance()));
}

TEST(IMWireForms, HashFoldsFieldsInOrder) {
    const std::uint64_t emptyUnknown = pb::hashOfUnknownFields(google::protobuf::UnknownFieldSet());
    EXPECT_EQ(pb::hash(pb::ComNO_RETURN()), 217 + emptyUnknown);
    EXPECT_EQ(pb::hash(pb::CFGNO_RETURN::default_instance()), 217 + emptyUnknown);

    pb::UriResourceUserPoint point;
    point.set_uid("42");
    point.set_point_id(5);
    point.set_platform_type(2);
    std::uint64_t h = 7;
    h = h * 31 + std::hash<std::string_view>{}("42");
    h = h * 31 + 5;
    h = h * 31 + 2;
    h = h * 31 + emptyUnknown;
    EXPECT_EQ(pb::hash(point), h);

    // Repeated numbers fold in their values; sint32 as a sign-extended word.
    pb::ResponseMsg response;
    response.set_seq(1);
    response.add_target_idx(300);
    response.set_err_code(-1);
    h = 7;
    h = h * 31 + 1;
    h = h * 31 + 300;
    h = h * 31 + static_cast<std::uint64_t>(-1);
    h = h * 31 + emptyUnknown;
    EXPECT_EQ(pb::hash(response), h);

    // Unknown fields take part.
    auto plain = pb::parseFromData<pb::ComNO_RETURN>(bytesFromHex(""));
    auto carrying = pb::parseFromData<pb::ComNO_RETURN>(bytesFromHex("08 01"));
    ASSERT_TRUE(plain.ok() && carrying.ok());
    EXPECT_NE(pb::hash(**plain), pb::hash(**carrying));
    EXPECT_FALSE(pb::isEqual(**plain, **carrying));
}

}  // namespace

namespace {

TEST(IMWireForms, BuiltMessagesAreReadFromManyThreadsAtOnce) {
    pb::Body builder;
    builder.mutable_from()->set_resource_type(1);
    for (int i = 0; i < 50; ++i) builder.add_msgs(std::string(static_cast<std::size_t>(i), 'x'));
    builder.mutable_package_trace()->set_uuid(9);
    auto built = pb::build(builder);
    ASSERT_TRUE(built.ok());
    const pb::Shared<pb::Body> shared = *built;

    // Every thread sizes, writes, prints and hashes the same message for the first time together.
    std::vector<std::string> encodings(8);
    std::vector<std::uint64_t> hashes(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < encodings.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                encodings[t] = pb::data(*shared);
                hashes[t] = pb::hash(*shared) ^ std::hash<std::string>{}(pb::description(*shared));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 1; t < encodings.size(); ++t) {
        EXPECT_EQ(encodings[t], encodings[0]);
        EXPECT_EQ(hashes[t], hashes[0]);
    }
    EXPECT_EQ(encodings[0].size(), shared->ByteSizeLong());
}

}  // namespace
