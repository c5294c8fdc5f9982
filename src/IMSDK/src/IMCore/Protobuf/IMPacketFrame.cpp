#include "IMSDK/src/IMCore/Protobuf/IMPacketFrame.h"

#include <stdexcept>

#include "plat/StringUtils.h"

namespace {

std::uint64_t readBigEndian(std::string_view bytes, std::size_t loc, std::size_t width) {
    if (loc > bytes.size() || bytes.size() - loc < width) throw std::out_of_range("read past the end of the bytes");
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[loc + i]);
    return value;
}

void appendBigEndian(std::uint64_t value, std::size_t width, std::string& buffer) {
    for (std::size_t i = width; i-- > 0;) buffer.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void IMProtobufPacketHeaderParser::appendHeader(const IMPacketHeaderProtobuf& header, std::string& buffer) {
    buffer.push_back(static_cast<char>(header.flag & 0xFF));
    buffer.push_back(static_cast<char>(header.flag >> 8));
    buffer.push_back(static_cast<char>(header.ver));
    buffer.push_back(static_cast<char>(header.op));
    for (int i = 0; i < 4; ++i) buffer.push_back(static_cast<char>((header.body_size >> (8 * i)) & 0xFF));
}

void IMProtobufPacketHeaderParser::appendData(std::string_view bytes, IMPacketHeaderProtobuf& header) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    header.flag = static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
    header.ver = static_cast<std::uint8_t>(byte(2));
    header.op = static_cast<std::uint8_t>(byte(3));
    header.body_size = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
}

void IMProtobufOutPacketParser::resetHeader_dwLength(std::string& frame) {
    if (frame.size() < kIMFrameHeaderSize) return;
    const auto length = static_cast<std::uint32_t>(frame.size() - kIMFrameHeaderSize);
    for (int i = 0; i < 4; ++i) frame[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
}

void Parser::appendUInt8(std::uint8_t value, std::string& buffer) { appendBigEndian(value, 1, buffer); }
void Parser::appendUInt16(std::uint16_t value, std::string& buffer) { appendBigEndian(value, 2, buffer); }
void Parser::appendUInt32(std::uint32_t value, std::string& buffer) { appendBigEndian(value, 4, buffer); }
void Parser::appendUInt64(std::uint64_t value, std::string& buffer) { appendBigEndian(value, 8, buffer); }

std::uint8_t Parser::parseDataToUInt8(std::string_view bytes) {
    return static_cast<std::uint8_t>(readBigEndian(bytes, 0, 1));
}
std::uint16_t Parser::parseDataToUInt16(std::string_view bytes) {
    return static_cast<std::uint16_t>(readBigEndian(bytes, 0, 2));
}
std::uint32_t Parser::parseDataToUInt32(std::string_view bytes) {
    return static_cast<std::uint32_t>(readBigEndian(bytes, 0, 4));
}
std::uint64_t Parser::parseDataToUInt64(std::string_view bytes) { return readBigEndian(bytes, 0, 8); }

std::uint8_t Parser::parseDataToUInt8(std::string_view bytes, std::size_t& loc) {
    const auto value = readBigEndian(bytes, loc, 1);
    loc += 1;
    return static_cast<std::uint8_t>(value);
}
std::uint16_t Parser::parseDataToUInt16(std::string_view bytes, std::size_t& loc) {
    const auto value = readBigEndian(bytes, loc, 2);
    loc += 2;
    return static_cast<std::uint16_t>(value);
}
std::uint32_t Parser::parseDataToUInt32(std::string_view bytes, std::size_t& loc) {
    const auto value = readBigEndian(bytes, loc, 4);
    loc += 4;
    return static_cast<std::uint32_t>(value);
}
std::uint64_t Parser::parseDataToUInt64(std::string_view bytes, std::size_t& loc) {
    const auto value = readBigEndian(bytes, loc, 8);
    loc += 8;
    return value;
}

std::optional<std::string> Parser::parseDataToNSString(std::string_view bytes, std::size_t& loc) {
    const auto length = static_cast<std::size_t>(readBigEndian(bytes, loc, 2));
    if (bytes.size() - loc - 2 < length) throw std::out_of_range("read past the end of the bytes");
    std::string_view text = bytes.substr(loc + 2, length);
    loc += 2 + length;
    text = text.substr(0, text.find('\0'));
    if (!plat::isValidUtf8(text)) return std::nullopt;
    return std::string(text);
}

void Parser::appendNSString(std::string_view text, std::string& buffer) {
    const auto length = static_cast<std::uint16_t>(text.size() % 65536);
    appendUInt16(length, buffer);
    buffer.append(text.substr(0, length));
}

plat::Error IMFrameError(IMFrameErrorCode code) {
    const char* text = code == IMFrameErrorDecryption ? "消息解密失败"
                       : code == IMFrameErrorMagic    ? "包头标识出错"
                                                      : "解析异常";
    return plat::Error(kIMErrorDomain, code, plat::Dictionary{{kIMErrorMessageKey, text}});
}
