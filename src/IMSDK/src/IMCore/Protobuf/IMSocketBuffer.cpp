#include "IMSDK/src/IMCore/Protobuf/IMSocketBuffer.h"

#include <exception>

#include "IMSDK/src/IMCore/IMPacketSettings.h"
#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"
#include "IMSDK/src/Util/IMLog.h"

IMSocketBuffer::IMSocketBuffer() : IMSocketBuffer(IMPacketSettings::current().maxFrameBody) {}

IMSocketBuffer::IMSocketBuffer(std::uint64_t maxBodySize) : maxBodySize_(maxBodySize) {}

void IMSocketBuffer::compact() {
    if (offset_ == 0) return;
    if (offset_ >= buffer_.size()) {
        buffer_.clear();
    } else {
        buffer_.erase(0, offset_);
    }
    offset_ = 0;
}

bool IMSocketBuffer::preProcess(IMInPacketProtobuf& packet, std::optional<plat::Error>* error) {
    if (packet.data.empty()) return true;
    auto plain = IMOutPacketProtobufCreatManager::sharedManager().decryptData(packet.data);
    if (!plain || plain->empty()) {
        if (error) *error = IMFrameError(IMFrameErrorDecryption);
        return false;
    }
    packet.data = std::move(*plain);
    return true;
}

IMReceivedPackets IMSocketBuffer::processData(std::string_view chunk, std::optional<plat::Error>* error) {
    IMReceivedPackets result;
    if (chunk.empty()) return result;
    try {
        compact();
        buffer_.append(chunk);
        auto& factory = IMOutPacketProtobufCreatManager::sharedManager();
        const IMSeqCommandLookup lookup = [&factory](std::uint32_t seq) { return factory.takeCommandForSeq(seq); };
        while (buffer_.size() - offset_ >= kIMFrameHeaderSize) {
            const std::string_view rest = std::string_view(buffer_).substr(offset_);
            IMInPacketProtobuf packet;
            IMProtobufPacketHeaderParser::appendData(rest, packet.packetHeader);
            if (packet.packetHeader.flag != kIMFrameMagic) {
                IMLogError("包头标识[=%d]出错。", packet.packetHeader.flag);
                if (error) *error = IMFrameError(IMFrameErrorMagic);
                break;
            }
            if (packet.packetHeader.body_size > maxBodySize_) {
                IMLogError("frame body of %u bytes exceeds the limit of %llu", packet.packetHeader.body_size,
                           static_cast<unsigned long long>(maxBodySize_));
                if (error) *error = IMFrameError(IMFrameErrorMagic);
                break;
            }
            const std::size_t available = rest.size() - kIMFrameHeaderSize;
            if (available < packet.packetHeader.body_size) {
                IMLogDebug("包体未完整[已收=%lu, 总长=%u]...继续接收中...", static_cast<unsigned long>(available),
                           packet.packetHeader.body_size);
                break;
            }
            packet.data.assign(rest.substr(kIMFrameHeaderSize, packet.packetHeader.body_size));
            preProcess(packet, error);
            offset_ += kIMFrameHeaderSize + packet.packetHeader.body_size;
            if (auto packets = IMProtobufInPacketParser::parse(packet, lookup)) {
                for (auto& received : *packets) result.push_back(std::move(received));
            }
        }
        if (offset_ == buffer_.size()) compact();
    } catch (const std::exception& exception) {
        IMLogError("解析异常 %s", exception.what());
        if (error) *error = IMFrameError(IMFrameErrorProcessing);
    }
    return result;
}
