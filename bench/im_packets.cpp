// The messaging packet path against its building blocks measured in the same
// run. Sending: 10,000 conversation-message requests built, encrypted and
// framed through the packet factory, against protobuf serialisation plus EVP
// AES-256-ECB of the same bodies alone. Receiving: 10,000 arrival frames fed
// in 64 KiB chunks through the stream buffer and packet parser, against EVP
// decryption plus protobuf parsing of the same bodies alone. Prints each path
// as a ratio to its baseline (aim: within 1.5).
#include <benchmark/benchmark.h>

#include "BenchRatioReporter.h"

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ConversationServerMethods.pb.h"
#include "IMSDK/src/IMCore/IMProtocolCipher.h"
#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"
#include "IMSDK/src/IMCore/Protobuf/IMSocketBuffer.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "InstantMessagingServerMethods.pb.h"

namespace {

constexpr int kCount = 10'000;
const std::string kKey = "A17C4E02-5B9D-4F36-8E21-7C0D94B5";

IMOutPacketProtobufCreatManager& factory() { return IMOutPacketProtobufCreatManager::sharedManager(); }

void setUp() {
    factory().resetForTesting();
    factory().setUserId("1001");
    factory().useLoginCipherForTesting(2, kKey);
}

std::string content(int i) { return "message text number " + std::to_string(i) + std::string(80, 'x'); }

void BM_SendThroughFactory(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            auto packet = factory().creat_SEND_CONV_MSG_REQUEST("conv-1", content(i), std::int64_t{1});
            benchmark::DoNotOptimize(packet->getPacketData());
            factory().forgetSeq(packet->firstReqSeq);
        }
    }
}
BENCHMARK(BM_SendThroughFactory)->Unit(benchmark::kMillisecond);

void BM_BaselineSerialiseAndEncrypt(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            imsdk::pb::SendConvMsgRequest message;
            message.set_content(content(i));
            message.set_qos_flag(1);
            message.set_msg_seq(i);
            imsdk::pb::RequestMsg request;
            request.set_method_id(CMDID_SEND_CONV_MSG);
            request.set_seq(i);
            request.set_data_append(message.SerializeAsString());
            imsdk::pb::Body body;
            body.add_msgs(request.SerializeAsString());
            benchmark::DoNotOptimize(AES256Algorithm::encrypt(body.SerializeAsString(), kKey));
        }
    }
}
BENCHMARK(BM_BaselineSerialiseAndEncrypt)->Unit(benchmark::kMillisecond);

std::vector<std::string> arrivalBodies() {
    std::vector<std::string> bodies;
    for (int i = 0; i < kCount; ++i) {
        imsdk::pb::InboxMsgArrivedNotify notify;
        notify.mutable_sender_ua_uri()->set_service_type("disp");
        notify.set_inbox_msg_id(i);
        notify.set_conv_msg_id(i);
        notify.set_msg_time(i);
        notify.set_convtype(0);
        notify.set_read(false);
        notify.set_listen(false);
        notify.set_ack(true);
        notify.set_content(content(i));
        imsdk::pb::RequestMsg request;
        request.set_method_id(CMDID_INBOX_MSG_ARRIVED);
        request.set_data_append(notify.SerializeAsString());
        imsdk::pb::Body body;
        body.add_msgs(request.SerializeAsString());
        bodies.push_back(*AES256Algorithm::encrypt(body.SerializeAsString(), kKey));
    }
    return bodies;
}

void BM_ReceiveThroughStreamBuffer(benchmark::State& state) {
    setUp();
    std::string stream;
    for (const auto& body : arrivalBodies()) {
        IMPacketHeaderProtobuf header{kIMFrameMagic, 3, OpRequest, static_cast<std::uint32_t>(body.size())};
        IMProtobufPacketHeaderParser::appendHeader(header, stream);
        stream += body;
    }
    for (auto _ : state) {
        IMSocketBuffer buffer(4u << 20);
        std::size_t packets = 0;
        for (std::size_t at = 0; at < stream.size(); at += 64 * 1024) {
            std::optional<plat::Error> error;
            packets += buffer.processData(std::string_view(stream).substr(at, 64 * 1024), &error).size();
        }
        if (packets != kCount) state.SkipWithError("frames lost");
    }
}
BENCHMARK(BM_ReceiveThroughStreamBuffer)->Unit(benchmark::kMillisecond);

void BM_BaselineDecryptAndParse(benchmark::State& state) {
    const auto bodies = arrivalBodies();
    for (auto _ : state) {
        for (const auto& sealed : bodies) {
            auto plain = AES256Algorithm::decrypt(sealed, kKey);
            imsdk::pb::Body body;
            body.ParseFromString(*plain);
            imsdk::pb::RequestMsg request;
            request.ParseFromString(body.msgs(0));
            imsdk::pb::InboxMsgArrivedNotify notify;
            benchmark::DoNotOptimize(notify.ParseFromString(request.data_append()));
        }
    }
}
BENCHMARK(BM_BaselineDecryptAndParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter({{"BM_SendThroughFactory", "BM_BaselineSerialiseAndEncrypt"},
                                 {"BM_ReceiveThroughStreamBuffer", "BM_BaselineDecryptAndParse"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
