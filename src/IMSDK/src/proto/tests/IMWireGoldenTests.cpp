// Encodings of the wire messages, byte for byte, checked three ways: this
// library's own round trip, protoc's reading over the repository's schema
// files, and python3 with the classes protoc generated (reading our bytes and
// writing its own, which must read back equal here).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "ApnsProviderServerMethods.pb.h"
#include "Common.pb.h"
#include "Config.pb.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "Package.pb.h"
#include "UserAccessServerClientMethods.pb.h"
#include "GoldenTable.h"

namespace pb = imsdk::pb;
using imsdk_test::bytesFromHex;
using imsdk_test::GoldenCase;
using imsdk_test::maker;

namespace {

pb::UserConfig registration(const char* token, const char* voip) {
    pb::UserConfig cfg;
    // The order in which the registration is filled; the wire has field order.
    cfg.set_token(token);
    cfg.set_appid("org.app");
    cfg.set_sound("default_random");
    cfg.set_i18n("en");
    cfg.set_voip_token(voip);
    return cfg;
}

const std::vector<GoldenCase>& goldenCases() {
    static const std::vector<GoldenCase> cases{
        {"notify method id", "RequestMsg", maker<pb::RequestMsg>([](auto& m) { m.set_method_id(-28720); }),
         "18 DF C0 03", "method_id: -28720\n", R"({"methodId": -28720})"},
        {"login method id", "RequestMsg", maker<pb::RequestMsg>([](auto& m) { m.set_method_id(0x3000); }),
         "18 80 C0 01", "method_id: 12288\n", R"({"methodId": 12288})"},
        {"seq zero is present", "RequestMsg", maker<pb::RequestMsg>([](auto& m) { m.set_seq(0); }), "20 00", "seq: 0\n",
         R"({"seq": 0})"},
        {"request envelope", "RequestMsg", maker<pb::RequestMsg>([](auto& m) {
             m.set_method_id(0x7030);
             m.set_seq(9);
             m.set_data_append(std::string("\x0A\x00", 2));
         }),
         "18 E0 C0 03 20 09 52 02 0A 00", "method_id: 28720\nseq: 9\ndata_append: \"\\n\\000\"\n",
         R"({"methodId": 28720, "seq": 9, "dataAppend": "CgA="})"},
        {"packed target indexes", "ResponseMsg", maker<pb::ResponseMsg>([](auto& m) {
             m.set_seq(1);
             m.add_target_idx(1);
             m.add_target_idx(2);
             m.add_target_idx(300);
         }),
         "08 01 12 04 01 02 AC 02", "seq: 1\ntarget_idx: 1\ntarget_idx: 2\ntarget_idx: 300\n",
         R"({"seq": 1, "targetIdx": [1, 2, 300]})"},
        {"error response", "ResponseMsg", maker<pb::ResponseMsg>([](auto& m) {
             m.set_seq(3);
             m.set_err_code(-2);
             m.set_err_msg("no");
         }),
         "08 03 18 03 22 02 6E 6F", "seq: 3\nerr_code: -2\nerr_msg: \"no\"\n",
         R"({"seq": 3, "errCode": -2, "errMsg": "no"})"},
        {"body with a trace", "Body", maker<pb::Body>([](auto& m) { m.mutable_package_trace()->set_uuid(1); }),
         "A2 06 02 08 01", "package_trace {\n  uuid: 1\n}\n", R"({"packageTrace": {"uuid": "1"}})"},
        {"body with sender, target and envelope", "Body", maker<pb::Body>([](auto& m) {
             m.mutable_from()->set_resource_type(1);
             m.add_targets()->set_service_type("sync");
             m.add_msgs(std::string("\x20\x01", 2));
         }),
         "0A 02 28 01 12 06 12 04 73 79 6E 63 52 02 20 01",
         "from {\n  resource_type: 1\n}\ntargets {\n  service_type: \"sync\"\n}\nmsgs: \" \\001\"\n",
         R"({"from": {"resourceType": 1}, "targets": [{"serviceType": "sync"}], "msgs": ["IAE="]})"},
        {"login with empty login info", "AuthRequest", maker<pb::AuthRequest>([](auto& m) {
             m.set_platform_type(2);
             m.set_uid("7");
             m.set_auth_data("mac");
             m.set_login_info("");
         }),
         "0A 01 37 10 02 1A 03 6D 61 63 22 00", "uid: \"7\"\nplatform_type: 2\nauth_data: \"mac\"\nlogin_info: \"\"\n",
         R"({"uid": "7", "platformType": 2, "authData": "mac", "loginInfo": ""})"},
        {"login answer with large numbers", "AuthResponse", maker<pb::AuthResponse>([](auto& m) {
             m.set_point_id(4294967296ULL);
             m.set_server_time(2147483648U);
         }),
         "08 80 80 80 80 10 10 80 80 80 80 08", "point_id: 4294967296\nserver_time: 2147483648\n",
         R"({"pointId": "4294967296", "serverTime": 2147483648})"},
        {"kicked offline with empty reason", "KickedOfflineNotify",
         maker<pb::KickedOfflineNotify>([](auto& m) { m.set_reason(""); }), "0A 00", "reason: \"\"\n",
         R"({"reason": ""})"},
        {"user point", "UriResourceUserPoint", maker<pb::UriResourceUserPoint>([](auto& m) {
             m.set_uid("42");
             m.set_point_id(5);
             m.set_platform_type(2);
         }),
         "0A 02 34 32 10 05 18 02", "uid: \"42\"\npoint_id: 5\nplatform_type: 2\n",
         R"({"uid": "42", "pointId": "5", "platformType": 2})"},
        {"conversation id without field 2", "ConversationID", maker<pb::ConversationID>([](auto& m) {
             m.set_convid("c");
             m.set_domain("d");
         }),
         "0A 01 63 1A 01 64", "convid: \"c\"\ndomain: \"d\"\n", R"({"convid": "c", "domain": "d"})"},
        {"policy member", "PolicyMember", maker<pb::PolicyMember>([](auto& m) {
             m.mutable_user()->set_uid("u");
             m.set_policy_data("p");
         }),
         "0A 03 0A 01 75 12 01 70", "user {\n  uid: \"u\"\n}\npolicy_data: \"p\"\n",
         R"({"user": {"uid": "u"}, "policyData": "p"})"},
        {"push registration with both tokens", "SetUserConfigRequest",
         maker<pb::SetUserConfigRequest>([](auto& m) { *m.mutable_cfg() = registration("ab12 cd34", "ef56"); }),
         "0A 2E 0A 09 61 62 31 32 20 63 64 33 34 12 0E 64 65 66 61 75 6C 74 5F 72 61 6E 64 6F 6D "
         "2A 07 6F 72 67 2E 61 70 70 32 02 65 6E 3A 04 65 66 35 36",
         "cfg {\n  token: \"ab12 cd34\"\n  sound: \"default_random\"\n  appid: \"org.app\"\n  i18n: \"en\"\n"
         "  voip_token: \"ef56\"\n}\n",
         R"({"cfg": {"token": "ab12 cd34", "sound": "default_random", "appid": "org.app", "i18N": "en",
             "voipToken": "ef56"}})"},
        {"push registration with the voip token only", "SetUserConfigRequest",
         maker<pb::SetUserConfigRequest>([](auto& m) { *m.mutable_cfg() = registration("", "ef56"); }),
         "0A 25 0A 00 12 0E 64 65 66 61 75 6C 74 5F 72 61 6E 64 6F 6D "
         "2A 07 6F 72 67 2E 61 70 70 32 02 65 6E 3A 04 65 66 35 36",
         "cfg {\n  token: \"\"\n  sound: \"default_random\"\n  appid: \"org.app\"\n  i18n: \"en\"\n"
         "  voip_token: \"ef56\"\n}\n",
         R"({"cfg": {"token": "", "sound": "default_random", "appid": "org.app", "i18N": "en",
             "voipToken": "ef56"}})"},
        {"push registration with the remote token only", "SetUserConfigRequest",
         maker<pb::SetUserConfigRequest>([](auto& m) { *m.mutable_cfg() = registration("ab12", ""); }),
         "0A 25 0A 04 61 62 31 32 12 0E 64 65 66 61 75 6C 74 5F 72 61 6E 64 6F 6D "
         "2A 07 6F 72 67 2E 61 70 70 32 02 65 6E 3A 00",
         "cfg {\n  token: \"ab12\"\n  sound: \"default_random\"\n  appid: \"org.app\"\n  i18n: \"en\"\n"
         "  voip_token: \"\"\n}\n",
         R"({"cfg": {"token": "ab12", "sound": "default_random", "appid": "org.app", "i18N": "en",
             "voipToken": ""}})"},
        {"time point with the hour only", "NodisturbInfo.TimePoint",
         maker<pb::NodisturbInfo::TimePoint>([](auto& m) { m.set_hour(22); }), "08 16", "hour: 22\n",
         R"({"hour": 22})"},
        {"no-disturb window", "UserConfig", maker<pb::UserConfig>([](auto& m) {
             m.set_token("t");
             m.mutable_no_disturb()->mutable_start()->set_hour(22);
             m.mutable_no_disturb()->mutable_end()->set_hour(7);
             m.mutable_no_disturb()->mutable_end()->set_minute(30);
             m.set_hide_content(true);
             m.set_appid("a");
         }),
         "0A 01 74 1A 0A 0A 02 08 16 12 04 08 07 10 1E 20 01 2A 01 61",
         "token: \"t\"\nno_disturb {\n  start {\n    hour: 22\n  }\n  end {\n    hour: 7\n    minute: 30\n  }\n}\n"
         "hide_content: true\nappid: \"a\"\n",
         R"({"token": "t", "noDisturb": {"start": {"hour": 22}, "end": {"hour": 7, "minute": 30}},
             "hideContent": true, "appid": "a"})"},
        {"status with extra bytes only", "Status",
         maker<pb::Status>([](auto& m) { m.set_extra_status(std::string("\x01\x02", 2)); }), "A2 06 02 01 02",
         "extra_status: \"\\001\\002\"\n", R"({"extraStatus": "AQI="})"},
        {"partial routing entry", "RoutingInfo", maker<pb::RoutingInfo>([](auto& m) { m.set_service_type("abc"); }),
         "0A 03 61 62 63",
         "warning:  Input message is missing required fields:  service_number, routing_address, info\n"
         "service_type: \"abc\"\n",
         nullptr},
        {"service status with available false", "ServiceStatus", maker<pb::ServiceStatus>([](auto& m) {
             m.set_service_type("s");
             m.set_service_number(1);
             m.set_info("");
             m.set_last_activate_time(0);
             m.set_available(false);
         }),
         "0A 01 73 10 01 1A 00 28 00 30 00",
         "service_type: \"s\"\nservice_number: 1\ninfo: \"\"\nlast_activate_time: 0\navailable: false\n",
         R"({"serviceType": "s", "serviceNumber": "1", "info": "", "lastActivateTime": 0, "available": false})"},
        {"largest service number", "QueryStatusRequest", maker<pb::QueryStatusRequest>([](auto& m) {
             m.set_service_type("x");
             m.set_service_number(std::numeric_limits<std::uint64_t>::max());
         }),
         "0A 01 78 10 FF FF FF FF FF FF FF FF FF 01", "service_type: \"x\"\nservice_number: 18446744073709551615\n",
         R"({"serviceType": "x", "serviceNumber": "18446744073709551615"})"},
        {"status query with empty service type", "QueryStatusRequest",
         maker<pb::QueryStatusRequest>([](auto& m) { m.set_service_type(""); }), "0A 00", "service_type: \"\"\n",
         R"({"serviceType": ""})"},
        {"service info description", "Info", maker<pb::Info>([](auto& m) {
             m.set_description("d");
             m.set_extra_info("e");
         }),
         "12 01 64 A2 06 01 65", "description: \"d\"\nextra_info: \"e\"\n",
         R"({"pb_description": "d", "extraInfo": "ZQ=="})"},
        {"service opening", "OpenRequest", maker<pb::OpenRequest>([](auto& m) {
             m.mutable_ua_cli_uri()->set_service_type("disp");
             m.mutable_ua_cli_uri()->set_resource_type(1);
             m.set_params(std::string("\x01\x02", 2));
         }),
         "0A 08 12 04 64 69 73 70 28 01 12 02 01 02",
         "ua_cli_uri {\n  service_type: \"disp\"\n  resource_type: 1\n}\nparams: \"\\001\\002\"\n",
         R"({"uaCliUri": {"serviceType": "disp", "resourceType": 1}, "params": "AQI="})"},
        {"service closed with an empty address", "ServiceClosedNotify",
         maker<pb::ServiceClosedNotify>([](auto& m) { m.mutable_ua_cli_uri(); }), "0A 00", "ua_cli_uri {\n}\n",
         R"({"uaCliUri": {}})"},
    };
    return cases;
}

TEST(IMWireGolden, EncodesParsesAndWritesBackTheSameBytes) { imsdk_test::checkRoundTrips(goldenCases()); }

TEST(IMWireGolden, ProtocReadsEveryVectorWithTheSchemaFiles) { imsdk_test::checkProtocReadings(goldenCases()); }

TEST(IMWireGolden, ProtocRawReadingShowsFieldNumbersAndTags) {
    // Field 100 of a body and the zigzag method id as protoc sees them without a schema.
    auto raw = imsdk_test::protocDecode("", bytesFromHex("A2 06 02 08 01"));
    ASSERT_TRUE(raw.ok);
    EXPECT_EQ(raw.text, "100 {\n  1: 1\n}\n");
    raw = imsdk_test::protocDecode("", bytesFromHex("18 DF C0 03 20 00"));
    ASSERT_TRUE(raw.ok);
    EXPECT_EQ(raw.text, "3: 57439\n4: 0\n");
}

TEST(IMWireGolden, PythonReadsOurBytesAndWritesBytesWeReadEqual) {
    imsdk_test::checkPythonReadingsAndWritings(goldenCases());
}

}  // namespace
