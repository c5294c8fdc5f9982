// Building, parsing, required fields, unknown fields, merging and the limits
// on received bytes.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ApnsProviderServerMethods.pb.h"
#include "Common.pb.h"
#include "Config.pb.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "Package.pb.h"
#include "UserAccessServerClientMethods.pb.h"
#include "WireTestSupport.h"

namespace pb = imsdk::pb;
using imsdk_test::bytesFromHex;
using imsdk_test::hexOf;

namespace {

using imsdk_test::missingOf;
using imsdk_test::names;

TEST(IMWireRequired, MissingRequiredFieldFailsWithALogRecordAndNothingOnStderr) {
    imsdk_test::LogRecorder log;
    testing::internal::CaptureStderr();
    auto failed = pb::parseFromData<pb::ResponseMsg>(bytesFromHex("18 02 52 00"));
    const auto records = log.records();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().domain(), pb::kIMProtobufErrorDomain);
    EXPECT_EQ(failed.error().code(), pb::IMProtobufErrorUninitialized);
    EXPECT_EQ(missingOf(failed.error()), names({"seq"}));
    EXPECT_EQ(failed.error().localizedDescription(), "Message imsdk.pb.ResponseMsg is missing required fields: seq");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].flag, MUPLogFlagError);
    EXPECT_EQ(records[0].message, "[im.core.qj] Message imsdk.pb.ResponseMsg is missing required fields: seq");

    auto parsed = pb::parseFromData<pb::ResponseMsg>(bytesFromHex("08 00"));
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE((*parsed)->has_seq());
    EXPECT_EQ((*parsed)->seq(), 0u);
}

TEST(IMWireRequired, RuntimeLogLinesGoToMUPLogNotStderr) {
    pb::installLogRouting();
    imsdk_test::LogRecorder log;
    testing::internal::CaptureStderr();
    pb::ResponseMsg direct;
    // The runtime's own checked parse logs why it refuses.
    EXPECT_FALSE(direct.ParseFromString(bytesFromHex("18 02")));
    const auto records = log.records();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].flag, MUPLogFlagError);
    EXPECT_EQ(records[0].function, "libprotobuf");
    EXPECT_NE(records[0].message.find("[im.core.qj] protobuf: "), std::string::npos);
    EXPECT_NE(records[0].message.find("missing required fields: seq"), std::string::npos);
}

TEST(IMWireRequired, ParsedMessagesFailAsAWholeWhenAnEmbeddedMessageLacksAField) {
    imsdk_test::expectParsesUninitialized({
        {"body whose trace lacks uuid", &pb::Body::default_instance(), bytesFromHex("A2 06 03 12 01 6D"),
         names({"packageTrace.uuid"})},
        {"body whose trace step lacks svcip", &pb::Body::default_instance(),
         bytesFromHex("A2 06 0C 08 01 1A 08 0A 01 61 20 01 2A 01 73"), names({"packageTrace.trace[0].svcip"})},
        {"status answer whose element lacks available", &pb::QueryStatusResponse::default_instance(),
         bytesFromHex("0A 09 0A 01 73 10 01 1A 00 28 00"), names({"svcStatusList[0].available"})},
        {"routing table whose second entry lacks its address", &pb::GetRoutingTableResponse::default_instance(),
         bytesFromHex("0A 0A 0A 01 61 10 01 1A 01 62 22 00 0A 07 0A 01 61 10 01 22 00"),
         names({"routingTable[1].routingAddress"})},
        {"user id sent as a varint", &pb::UserID::default_instance(), bytesFromHex("08 05"), names({"uid"})},
        {"policy member whose user lacks uid", &pb::PolicyMember::default_instance(), bytesFromHex("0A 03 12 01 64"),
         names({"user.uid"})},
        {"push request without content", &pb::PushPersonalChatMsgRequest::default_instance(),
         bytesFromHex("0A 00 10 01 18 02"), names({"content"})},
        {"open request from zero bytes", &pb::OpenRequest::default_instance(), bytesFromHex(""), names({"uaCliUri"})},
        {"open response from zero bytes", &pb::OpenResponse::default_instance(), bytesFromHex(""),
         names({"openedSvcUri"})},
        {"close request from zero bytes", &pb::CloseRequest::default_instance(), bytesFromHex(""), names({"uaCliUri"})},
        {"close response from zero bytes", &pb::CloseResponse::default_instance(), bytesFromHex(""),
         names({"closedSvcUri"})},
        {"service closed from zero bytes", &pb::ServiceClosedNotify::default_instance(), bytesFromHex(""),
         names({"uaCliUri"})},
        {"open request with the address as a varint", &pb::OpenRequest::default_instance(), bytesFromHex("08 01"),
         names({"uaCliUri"})},
        {"login answer without server time", &pb::AuthResponse::default_instance(), bytesFromHex("08 01"),
         names({"serverTime"})},
    });

    // The same body without field 100 parses.
    EXPECT_TRUE(pb::parseFromData<pb::Body>(bytesFromHex("18 01")).ok());
    // A complete trace parses like the body without it.
    auto traced =
        pb::parseFromData<pb::Body>(bytesFromHex("18 01 A2 06 0F 08 01 1A 0B 0A 01 61 1A 01 62 20 01 2A 01 73"));
    ASSERT_TRUE(traced.ok()) << traced.error().description();
    EXPECT_EQ((*traced)->package_trace().trace(0).svcip(), "b");
}

TEST(IMWireRequired, TimePointWithoutHourSpoilsEveryMessageHoldingIt) {
    pb::NodisturbInfo::TimePoint point;
    point.set_minute(5);
    pb::NodisturbInfo window;
    *window.mutable_start() = point;
    window.mutable_end()->set_hour(7);
    pb::UserConfig cfg;
    cfg.set_token("t");
    cfg.set_appid("a");
    *cfg.mutable_no_disturb() = window;
    pb::SetUserConfigRequest request;
    *request.mutable_cfg() = cfg;

    // A failed build leaves the builder holding its message.
    imsdk_test::expectBuildsFail({{"time point", &point, names({"hour"})},
                                  {"window", &window, names({"start.hour"})},
                                  {"user config", &cfg, names({"noDisturb.start.hour"})},
                                  {"request", &request, names({"cfg.noDisturb.start.hour"})}});

    // With the hour set every level builds; the hour-only point reads minute 0.
    point.set_hour(22);
    point.clear_minute();
    auto built = pb::build(point);
    ASSERT_TRUE(built.ok());
    EXPECT_FALSE((*built)->has_minute());
    EXPECT_EQ((*built)->minute(), 0u);
    EXPECT_EQ(hexOf(pb::data(**built)), "08 16");
}

TEST(IMWireRequired, BuildHandsOverAndLeavesAnEmptyUsableBuilder) {
    pb::UserID builder;
    builder.set_domain("d");
    EXPECT_FALSE(pb::build(builder).ok());
    // The partial build writes what is there and empties the builder.
    auto partial = pb::buildPartial(builder);
    EXPECT_EQ(hexOf(pb::data(*partial)), "12 01 64");
    EXPECT_EQ(builder.ByteSizeLong(), 0u);

    builder.set_uid("u");
    auto first = pb::build(builder);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ((*first)->uid(), "u");
    EXPECT_FALSE(builder.has_uid());
    // Building again builds the empty message, which lacks uid.
    EXPECT_FALSE(pb::build(builder).ok());
    builder.set_uid("v");
    auto second = pb::build(std::move(builder));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ((*second)->uid(), "v");
    EXPECT_EQ((*first)->uid(), "u");
}

TEST(IMWireUnknown, UnknownFieldsSurviveAndAreWrittenAfterTheKnownOnes) {
    struct Case {
        const char* name;
        const pb::Message& prototype;
        const char* input;
        const char* output;
        int unknownCount;
    };
    const std::vector<Case> cases{
        {"field 7 of a request", pb::RequestMsg::default_instance(), "38 05 52 01 41 20 01", "20 01 52 01 41 38 05", 1},
        {"user id with an extra field first", pb::UserID::default_instance(), "28 09 12 01 64 0A 01 75",
         "0A 01 75 12 01 64 28 09", 1},
        {"user resource read from a user point", pb::UriResourceUser::default_instance(), "0A 02 34 32 10 05 18 02",
         "0A 02 34 32 10 05 18 02", 2},
        {"conversation id with a domain under field 2", pb::ConversationID::default_instance(), "0A 01 63 12 01 64",
         "0A 01 63 12 01 64", 1},
        {"status with a varint field 6", pb::Status::default_instance(), "30 01 A2 06 01 09 08 02",
         "08 02 A2 06 01 09 30 01", 1},
        {"field-less message of the common file", pb::ComNO_RETURN::default_instance(),
         "08 01 12 02 61 62 1D 01 00 00 00 21 02 00 00 00 00 00 00 00 2B 08 01 2C",
         "08 01 12 02 61 62 1D 01 00 00 00 21 02 00 00 00 00 00 00 00 2B 08 01 2C", 5},
        {"logout request", pb::LogoutRequest::default_instance(), "08 01", "08 01", 1},
        {"deletion of the push registration", pb::DeleteUserConfigRequest::default_instance(), "0A 01 78", "0A 01 78",
         1},
        {"preference query", pb::GetPrefRequest::default_instance(), "10 03", "10 03", 1},
        {"routing change notice", pb::RoutingTableChangedNotify::default_instance(), "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = pb::parseFromData(c.prototype, bytesFromHex(c.input));
        ASSERT_TRUE(parsed.ok()) << parsed.error().description();
        EXPECT_EQ((*parsed)->GetReflection()->GetUnknownFields(**parsed).field_count(), c.unknownCount);
        EXPECT_EQ(hexOf(pb::data(**parsed)), hexOf(bytesFromHex(c.output)));
    }

    auto user = pb::parseFromData<pb::UriResourceUser>(bytesFromHex("0A 02 34 32 10 05 18 02"));
    ASSERT_TRUE(user.ok());
    EXPECT_EQ((*user)->uid(), "42");
    const auto& unknown = (*user)->unknown_fields();
    ASSERT_EQ(unknown.field_count(), 2);
    EXPECT_EQ(unknown.field(0).number(), 2);
    EXPECT_EQ(unknown.field(0).varint(), 5u);
    EXPECT_EQ(unknown.field(1).number(), 3);
}

TEST(IMWireUnknown, RepeatedNumbersInTheOtherPackingAreReadIntoTheList) {
    // Unpacked elements of the packed field: read, then written packed.
    auto response = pb::parseFromData<pb::ResponseMsg>(bytesFromHex("08 01 10 05 10 06"));
    ASSERT_TRUE(response.ok());
    ASSERT_EQ((*response)->target_idx_size(), 2);
    EXPECT_EQ((*response)->target_idx(1), 6u);
    EXPECT_TRUE((*response)->unknown_fields().empty());
    EXPECT_EQ(hexOf(pb::data(**response)), "08 01 12 02 05 06");
    // No elements: field 2 is not written.
    pb::ResponseMsg empty;
    empty.set_seq(1);
    EXPECT_EQ(hexOf(pb::data(empty)), "08 01");
}

TEST(IMWireMerge, MergingFollowsFieldKinds) {
    // An embedded message that occurs twice is merged, later fields winning.
    auto body = pb::parseFromData<pb::Body>(bytesFromHex("0A 02 28 01 0A 06 12 04 64 69 73 70 0A 02 28 04"));
    ASSERT_TRUE(body.ok());
    EXPECT_EQ((*body)->from().resource_type(), 4u);
    EXPECT_EQ((*body)->from().service_type(), "disp");
    auto open = pb::parseFromData<pb::OpenRequest>(bytesFromHex("0A 06 12 04 64 69 73 70 0A 02 28 04"));
    ASSERT_TRUE(open.ok());
    EXPECT_EQ(hexOf(pb::data(**open)), "0A 08 12 04 64 69 73 70 28 04");

    // mergeFrom: singular values overwrite, lists append, unknown fields join.
    pb::PackageTrace builder;
    builder.set_uuid(1);
    for (const char* svc : {"a", "b", "c"}) builder.add_trace()->set_svc(svc);
    const pb::PackageTrace before = builder;
    ASSERT_TRUE(pb::mergeFrom(builder, pb::PackageTrace::default_instance()).ok());
    EXPECT_TRUE(pb::isEqual(builder, before));
    auto other = pb::parseFromData(pb::PackageTrace::default_instance(),
                                   bytesFromHex("08 02 1A 03 0A 01 64 1A 03 0A 01 65 20 09 38 01"));
    // The parsed elements lack their required fields: only a partial read works.
    ASSERT_FALSE(other.ok());
    pb::PackageTrace otherBuilder;
    ASSERT_TRUE(pb::mergeFromData(otherBuilder, bytesFromHex("08 02 1A 03 0A 01 64 1A 03 0A 01 65 20 09 38 01")).ok());
    ASSERT_TRUE(pb::mergeFrom(builder, *pb::buildPartial(otherBuilder)).ok());
    EXPECT_EQ(builder.uuid(), 2u);
    ASSERT_EQ(builder.trace_size(), 5);
    EXPECT_EQ(builder.trace(0).svc(), "a");
    EXPECT_EQ(builder.trace(4).svc(), "e");
    EXPECT_EQ(builder.cseq(), 9u);
    EXPECT_EQ(builder.unknown_fields().field_count(), 1);

    pb::Uri uri;
    EXPECT_EQ(pb::mergeFrom(uri, builder).error().code(), pb::IMProtobufErrorTypeMismatch);
}

TEST(IMWireMerge, ClearingAndPrefilledBuilders) {
    pb::Body builder;
    builder.mutable_from()->set_resource_type(1);
    builder.add_targets()->set_service_type("disp");
    builder.add_msgs("m");
    auto built = pb::build(builder);
    ASSERT_TRUE(built.ok());

    // A builder from a built message starts with its contents; the message stays as it was.
    pb::Body again = pb::toBuilder(**built);
    again.clear_from();
    again.clear_targets();
    EXPECT_FALSE(again.has_from());
    EXPECT_TRUE(pb::isEqual(again.from(), pb::Uri::default_instance()));
    EXPECT_EQ(again.targets_size(), 0);
    EXPECT_EQ(imsdk_test::hexOf(pb::data(again)), "52 01 6D");
    EXPECT_TRUE((*built)->has_from());
    EXPECT_EQ(imsdk_test::hexOf(pb::data(**built)), "0A 02 28 01 12 06 12 04 64 69 73 70 52 01 6D");
}

TEST(IMWireMerge, AFailedMergeLeavesTheBuilderAsItWas) {
    pb::RequestMsg builder;
    builder.set_seq(5);
    ASSERT_TRUE(pb::mergeFromData(builder, bytesFromHex("38 05")).ok());
    const pb::RequestMsg before = builder;
    for (const char* bad : {"20 07 52", "20 07 52 05 01", "20 07 0E", "20 07 02 00", "20 07 0C", "20 07 80"}) {
        SCOPED_TRACE(bad);
        auto merged = pb::mergeFromData(builder, bytesFromHex(bad));
        ASSERT_FALSE(merged.ok());
        EXPECT_EQ(merged.error().code(), pb::IMProtobufErrorInvalid);
        EXPECT_TRUE(pb::isEqual(builder, before));
        EXPECT_EQ(builder.seq(), 5u);
    }
}

std::string nestedGroups(int levels) {
    std::string bytes;
    for (int i = 0; i < levels; ++i) bytes += '\x7B';  // field 15, start group
    for (int i = 0; i < levels; ++i) bytes += '\x7C';  // field 15, end group
    return bytes;
}

TEST(IMWireLimits, NestingDeeperThanTheLimitIsInvalid) {
    EXPECT_TRUE(pb::parseFromData<pb::RequestMsg>(nestedGroups(64)).ok());
    auto deep = pb::parseFromData<pb::RequestMsg>(nestedGroups(65));
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error().code(), pb::IMProtobufErrorInvalid);

    // The depth is a parameter of the call: embedded messages count too.
    const std::string body = bytesFromHex("0A 02 28 01");
    EXPECT_TRUE(pb::parseFromData<pb::Body>(body, {.depth = 1}).ok());
    EXPECT_FALSE(pb::parseFromData<pb::Body>(body, {.depth = 0}).ok());
    std::istringstream stream(nestedGroups(65));
    EXPECT_FALSE(pb::parseFromInputStream<pb::RequestMsg>(stream).ok());

    // A coded stream gets the same limits, and is read up to its current limit.
    const std::string deepBytes = nestedGroups(65);
    google::protobuf::io::CodedInputStream deepInput(reinterpret_cast<const std::uint8_t*>(deepBytes.data()),
                                                     static_cast<int>(deepBytes.size()));
    EXPECT_FALSE(pb::parseFromCodedInputStream<pb::RequestMsg>(deepInput).ok());
    const std::string twoMessages = bytesFromHex("20 01 20 02");
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(twoMessages.data()),
                                                 static_cast<int>(twoMessages.size()));
    const auto limit = input.PushLimit(2);
    auto first = pb::parseFromCodedInputStream<pb::RequestMsg>(input);
    input.PopLimit(limit);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ((*first)->seq(), 1u);
    pb::RequestMsg rest;
    ASSERT_TRUE(pb::mergeFromCodedInputStream(rest, input).ok());
    EXPECT_EQ(rest.seq(), 2u);
}

// A body whose one envelope makes the whole encoding exactly `size` bytes.
std::string bodyOfSize(std::size_t size) {
    const std::size_t length = size - 1 - 4;  // tag 0x52 and a 4-byte length
    std::string bytes(1, '\x52');
    std::size_t value = length;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((value & 0x7F) | (i < 3 ? 0x80 : 0));
        value >>= 7;
    }
    bytes.append(length, 'x');
    return bytes;
}

TEST(IMWireLimits, InputLargerThan64MiBIsInvalid) {
    const std::size_t limit = 64u * 1024 * 1024;
    {
        std::istringstream stream(bodyOfSize(limit));
        auto parsed = pb::parseFromInputStream<pb::Body>(stream);
        ASSERT_TRUE(parsed.ok()) << parsed.error().description();
        EXPECT_EQ((*parsed)->msgs(0).size(), limit - 5);
    }
    {
        std::istringstream stream(bodyOfSize(limit + 1));
        auto parsed = pb::parseFromInputStream<pb::Body>(stream);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().code(), pb::IMProtobufErrorInvalid);
    }
    EXPECT_FALSE(pb::parseFromData<pb::Body>(bodyOfSize(limit + 1)).ok());
    // Another family may allow less.
    EXPECT_FALSE(pb::parseFromData<pb::Body>(bytesFromHex("18 01 18 02"), {.totalBytes = 3}).ok());
    EXPECT_TRUE(pb::parseFromData<pb::Body>(bytesFromHex("18 01 18 02"), {.totalBytes = 4}).ok());
}

TEST(IMWireLimits, MalformedInputIsInvalidAndKeepsNothing) {
    struct Case {
        const char* name;
        const char* hex;
    };
    for (const auto& c : std::vector<Case>{{"field number 0", "02 00"},
                                           {"wire type 6", "0E"},
                                           {"wire type 7", "0F"},
                                           {"length past the end", "52 05 01"},
                                           {"input ends inside a tag", "80"},
                                           {"input ends inside a value", "20 80"},
                                           {"end-group tag without a group", "20 01 0C"},
                                           {"embedded length past its message", "0A 02 12 05 61"}}) {
        SCOPED_TRACE(c.name);
        auto parsed = pb::parseFromData<pb::Body>(bytesFromHex(c.hex));
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().code(), pb::IMProtobufErrorInvalid);
        EXPECT_EQ(parsed.error().userInfo()[pb::kIMProtobufMessageTypeKey].asString(), "imsdk.pb.Body");
    }
}

}  // namespace
