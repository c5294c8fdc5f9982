// The schema files against the messaging protocol's tables: every message of
// every file, each field's number, name (json name), label, type and packing,
// and the files' imports.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "ApnsProviderServerMethods.pb.h"
#include "Common.pb.h"
#include "Config.pb.h"
#include "ConversationServerMethods.pb.h"
#include "InstantMessagingServerMethods.pb.h"
#include "Package.pb.h"
#include "Persistence.pb.h"
#include "Roam.pb.h"
#include "Statistics.pb.h"
#include "UserAccessServerClientMethods.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

// "<number> <json name> <label> <type>[ packed]", a message type as its name.
using FieldRows = std::vector<std::string>;
using FileTable = std::map<std::string, FieldRows>;  // message name (nested as A.B) -> fields

const std::map<std::string, FileTable>& schemaTable() {
    static const std::map<std::string, FileTable> table{
        {"Package.proto",
         {
             {"PKGNoReturn", {}},
             {"Empty", {}},
             {"RequestMsg",
              {"1 methodNs optional string", "2 methodName optional string", "3 methodId optional sint32",
               "4 seq optional uint32", "5 expiredMsec optional uint32", "10 dataAppend optional bytes"}},
             {"ResponseMsg",
              {"1 seq required uint32", "2 targetIdx repeated uint32 packed", "3 errCode optional sint32",
               "4 errMsg optional string", "10 dataAppend optional bytes"}},
             {"Uri",
              {"1 idx optional uint32", "2 serviceType optional string", "3 serviceNumber optional uint64",
               "4 domain optional string", "5 resourceType optional uint32", "6 resourceData optional bytes",
               "10 extraUriInfo optional bytes"}},
             {"Uris", {"1 uris repeated imsdk.pb.Uri"}},
             {"TimeTrace",
              {"1 svc required string", "2 svcnum optional uint64", "3 svcip required string",
               "4 timems required uint64", "5 step required string"}},
             {"PackageTrace",
              {"1 uuid required uint64", "2 methodName optional string", "3 trace repeated imsdk.pb.TimeTrace",
               "4 cseq optional uint64", "5 msgid optional uint64"}},
             {"Body",
              {"1 from optional imsdk.pb.Uri", "2 targets repeated imsdk.pb.Uri", "3 flag optional uint32",
               "10 msgs repeated bytes", "100 packageTrace optional imsdk.pb.PackageTrace"}},
         }},
        {"UserAccessServerClientMethods.proto",
         {
             {"UASCMNO_RETURN", {}},
             {"AuthRequest",
              {"1 uid required string", "2 platformType required uint32", "3 authData required string",
               "4 loginInfo optional string"}},
             {"AuthResponse", {"1 pointId required uint64", "2 serverTime required uint32"}},
             {"LogoutRequest", {}},
             {"LogoutResponse", {}},
             {"KickedOfflineNotify", {"1 reason required string"}},
         }},
        {"ApnsProviderServerMethods.proto",
         {
             {"PushPersonalChatMsgRequest",
              {"1 senderUaUri required imsdk.pb.Uri", "2 msgId required uint64", "3 msgTime required uint32",
               "11 content required bytes", "12 badge optional uint32"}},
             {"PushPersonalChatMsgResponse", {}},
             {"NodisturbInfo",
              {"1 start required imsdk.pb.NodisturbInfo.TimePoint", "2 end required imsdk.pb.NodisturbInfo.TimePoint"}},
             {"NodisturbInfo.TimePoint", {"1 hour required uint32", "2 minute optional uint32"}},
             {"UserConfig",
              {"1 token required string", "2 sound optional string", "3 noDisturb optional imsdk.pb.NodisturbInfo",
               "4 hideContent optional bool", "5 appid required string", "6 i18N optional string",
               "7 voipToken optional string"}},
             {"SetUserConfigRequest", {"1 cfg required imsdk.pb.UserConfig"}},
             {"SetUserConfigResponse", {}},
             {"DeleteUserConfigRequest", {}},
             {"DeleteUserConfigResponse", {}},
         }},
        {"Common.proto",
         {
             {"ComNO_RETURN", {}},
             {"UriResourceUserPoint",
              {"1 uid required string", "2 pointId required uint64", "3 platformType required uint32"}},
             {"UriResourceUser", {"1 uid required string"}},
             {"UriResourceConversation", {"1 convid required string"}},
             {"UserID", {"1 uid required string", "2 domain optional string"}},
             {"ConversationID", {"1 convid required string", "3 domain optional string"}},
             {"PolicyMember", {"1 user required imsdk.pb.UserID", "2 policyData optional string"}},
             {"OpenRequest", {"1 uaCliUri required imsdk.pb.Uri", "2 params optional bytes"}},
             {"OpenResponse", {"1 openedSvcUri required imsdk.pb.Uri", "2 info optional bytes"}},
             {"CloseRequest", {"1 uaCliUri required imsdk.pb.Uri"}},
             {"CloseResponse", {"1 closedSvcUri required imsdk.pb.Uri"}},
             {"ServiceClosedNotify", {"1 uaCliUri required imsdk.pb.Uri"}},
         }},
        {"Config.proto",
         {
             {"CFGNO_RETURN", {}},
             {"GetPrefRequest", {}},
             {"GetPrefResponse", {"1 format required string", "2 pref required string"}},
             {"Info",
              {"1 serviceName optional string", "2 pb_description optional string", "3 address optional string",
               "4 line optional string", "100 extraInfo optional bytes"}},
             {"RegisterRequest",
              {"1 routingPort required uint32", "2 overwriteIfExist optional bool", "3 info required bytes"}},
             {"RegisterResponse", {"1 serviceNumber required uint64"}},
             {"UnregisterRequest", {}},
             {"UnregisterResponse", {}},
             {"QueryStatusRequest", {"1 serviceType required string", "2 serviceNumber optional uint64"}},
             {"QueryStatusResponse", {"1 svcStatusList repeated imsdk.pb.ServiceStatus"}},
             {"RoutingInfo",
              {"1 serviceType required string", "2 serviceNumber required uint64", "3 routingAddress required string",
               "4 info required bytes"}},
             {"GetRoutingTableRequest", {}},
             {"GetRoutingTableResponse", {"1 routingTable repeated imsdk.pb.RoutingInfo"}},
             {"RoutingTableChangedNotify", {}},
             {"Status",
              {"1 memUsage optional uint32", "2 cpuUsage optional uint32", "3 threadCount optional uint32",
               "4 connectionCount optional uint32", "5 userCount optional uint32", "100 extraStatus optional bytes"}},
             {"UpdateStatusRequest", {"1 status required bytes"}},
             {"UpdateStatusResponse", {}},
             {"ServiceStatus",
              {"1 serviceType required string", "2 serviceNumber required uint64", "3 info required bytes",
               "4 status optional bytes", "5 lastActivateTime required uint32", "6 available required bool"}},
         }},
        {"Persistence.proto",
         {
             {"ConvMsg",
              {"11 senderUid required string", "12 convMsgId required uint64", "13 msgTime required uint64",
               "14 content required string", "15 recallFlag optional bool"}},
         }},
        {"ConversationServerMethods.proto",
         {
             {"CSMNO_RETURN", {}},
             {"SendConvMsgRequest",
              {"1 content required bytes", "2 qosFlag required uint32", "3 msgTime optional uint64",
               "4 msgSeq optional uint64", "5 resendFlag optional uint32"}},
             {"SendConvMsgResponse", {"1 msgId optional uint64", "2 msgTime required uint64"}},
             {"MarkreadConvMsgRequest", {"1 convMsgId required uint64"}},
             {"MarkreadConvMsgResponse", {}},
             {"GetMaxReadConvMsgIDRequest", {}},
             {"GetMaxReadConvMsgIDResponse", {"1 convMsgId required uint64"}},
             {"ConvReadCursor", {"1 conv required imsdk.pb.ConversationID", "2 cursor required uint64"}},
             {"GetConvReadCursorBatchRequest", {"1 conv repeated imsdk.pb.ConversationID"}},
             {"GetConvReadCursorBatchResponse", {"1 cursors repeated imsdk.pb.ConvReadCursor"}},
             {"GetConvMsgRequest", {"1 convMsgId optional uint64", "2 limit optional uint32"}},
             {"GetConvMsgResponse", {"1 msgs repeated imsdk.pb.ConvMsg"}},
             {"RecallMsgRequest", {"1 msgTime required uint64", "2 recallMsgTime optional uint64"}},
             {"RecallMsgResponse", {"1 msgTime required uint64"}},
             {"ConvMsgReadNotify", {"1 convMsgId required uint64"}},
         }},
        {"InstantMessagingServerMethods.proto",
         {
             {"IMSMNO_RETURN", {}},
             {"InboxMsgArrivedNotify",
              {"1 senderUaUri required imsdk.pb.Uri", "2 inboxMsgId optional uint64", "3 convMsgId required uint64",
               "4 msgTime required uint64", "5 convtype required uint32", "6 read required bool",
               "7 listen required bool", "8 ack required bool", "9 convid optional string", "11 content required bytes",
               "12 recallFlag optional bool"}},
             {"AckInboxMsgRequest", {"1 inboxMsgId required uint64"}},
             {"AckInboxMsgResponse", {}},
             {"ForwardConvMsgRequest",
              {"1 senderUaUri required imsdk.pb.Uri", "2 convMsgId required uint64", "3 msgTime required uint64",
               "4 ack required bool", "5 convtype required uint32", "6 listen required bool",
               "11 content required bytes"}},
             {"ForwardConvMsgResponse", {}},
             {"InboxMsgArrivedNotifyBatch",
              {"1 msg repeated imsdk.pb.InboxMsgArrivedNotify", "2 remain optional uint32",
               "3 maxInboxId optional uint64"}},
             {"GetInboxMsgRequest", {"1 inboxMsgId required uint64", "2 limit required uint32"}},
             {"GetInboxMsgResponse", {"1 msg repeated imsdk.pb.InboxMsgArrivedNotify"}},
             {"SyncUnreadTotalToServerRequest", {"1 unreadTotal required uint32"}},
             {"SyncUnreadTotalToServerResponse", {}},
             {"QueryOnlineInfoRequest", {"1 uid repeated string"}},
             {"QueryOnlineInfoResponse", {"1 onlineInfos repeated imsdk.pb.OnlineInfo"}},
             {"OnlineInfo",
              {"1 uid required string", "2 onlinePlatformType repeated uint32", "3 iospushing optional bool"}},
         }},
        {"Roam.proto",
         {
             {"RoamMsgRequest", {"1 msg required imsdk.pb.ConvMsg"}},
             {"RoamMsgResponse", {}},
         }},
        {"Statistics.proto",
         {
             {"StatisticsAddMsgLogNotify",
              {"1 from required string", "2 target required string", "3 errorCode optional uint32",
               "4 errorMsg optional string"}},
             {"STATNO_RETURN", {}},
         }},
    };
    return table;
}

std::string labelName(const FieldDescriptor* field) {
    if (field->is_required()) return "required";
    return field->is_repeated() ? "repeated" : "optional";
}

FieldRows rowsOf(const Descriptor* message) {
    FieldRows rows;
    for (int i = 0; i < message->field_count(); ++i) {
        const FieldDescriptor* field = message->field(i);
        std::string row = std::to_string(field->number()) + " " + field->json_name() + " " + labelName(field) + " ";
        row += field->message_type() ? field->message_type()->full_name() : field->type_name();
        if (field->is_packed()) row += " packed";
        rows.push_back(row);
    }
    return rows;
}

void collectMessages(const Descriptor* message, const std::string& prefix, FileTable& out) {
    const std::string name = prefix + message->name();
    out[name] = rowsOf(message);
    for (int i = 0; i < message->nested_type_count(); ++i) collectMessages(message->nested_type(i), name + ".", out);
}

const FileDescriptor* fileNamed(const std::string& name) {
    // Each generated file registers itself; one message of each file pulls it in.
    static const std::map<std::string, const FileDescriptor*> files{
        {"Package.proto", imsdk::pb::Body::descriptor()->file()},
        {"UserAccessServerClientMethods.proto", imsdk::pb::AuthRequest::descriptor()->file()},
        {"ApnsProviderServerMethods.proto", imsdk::pb::UserConfig::descriptor()->file()},
        {"Common.proto", imsdk::pb::UriResourceUserPoint::descriptor()->file()},
        {"Config.proto", imsdk::pb::ServiceStatus::descriptor()->file()},
        {"Persistence.proto", imsdk::pb::ConvMsg::descriptor()->file()},
        {"ConversationServerMethods.proto", imsdk::pb::SendConvMsgRequest::descriptor()->file()},
        {"InstantMessagingServerMethods.proto", imsdk::pb::InboxMsgArrivedNotify::descriptor()->file()},
        {"Roam.proto", imsdk::pb::RoamMsgRequest::descriptor()->file()},
        {"Statistics.proto", imsdk::pb::StatisticsAddMsgLogNotify::descriptor()->file()},
    };
    return files.at(name);
}

TEST(IMWireSchema, EveryMessageMatchesTheProtocolTables) {
    for (const auto& [fileName, expected] : schemaTable()) {
        SCOPED_TRACE(fileName);
        const FileDescriptor* file = fileNamed(fileName);
        ASSERT_EQ(file->name(), fileName);
        EXPECT_EQ(file->package(), "imsdk.pb");
        EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO2);
        EXPECT_EQ(file->enum_type_count(), 0);
        EXPECT_EQ(file->extension_count(), 0);
        FileTable actual;
        for (int i = 0; i < file->message_type_count(); ++i) collectMessages(file->message_type(i), "", actual);
        EXPECT_EQ(actual, expected);
    }
}

TEST(IMWireSchema, NoFieldDeclaresADefaultAndNoMessageHasExtensions) {
    for (const auto& [fileName, table] : schemaTable()) {
        const FileDescriptor* file = fileNamed(fileName);
        for (const auto& [messageName, rows] : table) {
            const Descriptor* message = file->pool()->FindMessageTypeByName("imsdk.pb." + messageName);
            ASSERT_NE(message, nullptr) << messageName;
            EXPECT_EQ(message->extension_range_count(), 0) << messageName;
            for (int i = 0; i < message->field_count(); ++i) {
                EXPECT_FALSE(message->field(i)->has_default_value()) << message->field(i)->full_name();
            }
        }
    }
}

TEST(IMWireSchema, ImportsFollowTheRootsOrder) {
    const std::map<std::string, std::vector<std::string>> expected{
        {"Package.proto", {}},
        {"UserAccessServerClientMethods.proto", {"Package.proto"}},
        {"ApnsProviderServerMethods.proto", {"Package.proto"}},
        {"Common.proto", {"Package.proto"}},
        {"Config.proto", {}},
        {"Persistence.proto", {"Package.proto", "Common.proto"}},
        {"ConversationServerMethods.proto", {"Package.proto", "Common.proto", "Persistence.proto"}},
        {"InstantMessagingServerMethods.proto", {"Package.proto", "Common.proto"}},
        {"Roam.proto", {"Package.proto", "Common.proto", "Persistence.proto"}},
        {"Statistics.proto", {"Package.proto", "Common.proto"}},
    };
    for (const auto& [fileName, imports] : expected) {
        const FileDescriptor* file = fileNamed(fileName);
        std::vector<std::string> actual;
        for (int i = 0; i < file->dependency_count(); ++i) actual.push_back(file->dependency(i)->name());
        EXPECT_EQ(actual, imports) << fileName;
    }
}

}  // namespace
