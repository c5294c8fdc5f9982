#pragma once
// Frames of the messaging connection: an 8-byte header (magic 0x5156 and body
// length least significant byte first, a version byte and an operation byte)
// followed by the body. The header record, its codec, the big-endian byte
// utility `Parser`, and the engine's own error objects of the frame layer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Error.h"

struct IMPacketHeaderProtobuf {
    std::uint16_t flag = 0;
    std::uint8_t ver = 0;
    std::uint8_t op = 0;
    std::uint32_t body_size = 0;
};

inline constexpr std::uint16_t kIMFrameMagic = 0x5156;
inline constexpr std::uint8_t kIMFrameVersion = 3;
inline constexpr std::size_t kIMFrameHeaderSize = 8;

class IMProtobufPacketHeaderParser {
public:
    IMProtobufPacketHeaderParser() = delete;
    static void appendHeader(const IMPacketHeaderProtobuf& header, std::string& buffer);
    /// Reads the first 8 bytes; the caller guarantees them.
    static void appendData(std::string_view bytes, IMPacketHeaderProtobuf& header);
};

class IMProtobufOutPacketParser {
public:
    IMProtobufOutPacketParser() = delete;
    /// Writes (frame length - 8) into bytes 4 to 7, least significant first.
    static void resetHeader_dwLength(std::string& frame);
};

/// Big-endian byte operations. The positioned readers throw std::out_of_range
/// when the value does not lie inside the bytes.
class Parser {
public:
    Parser() = delete;
    static void appendUInt8(std::uint8_t value, std::string& buffer);
    static void appendUInt16(std::uint16_t value, std::string& buffer);
    static void appendUInt32(std::uint32_t value, std::string& buffer);
    static void appendUInt64(std::uint64_t value, std::string& buffer);
    static std::uint8_t parseDataToUInt8(std::string_view bytes);
    static std::uint16_t parseDataToUInt16(std::string_view bytes);
    static std::uint32_t parseDataToUInt32(std::string_view bytes);
    static std::uint64_t parseDataToUInt64(std::string_view bytes);
    static std::uint8_t parseDataToUInt8(std::string_view bytes, std::size_t& loc);
    static std::uint16_t parseDataToUInt16(std::string_view bytes, std::size_t& loc);
    static std::uint32_t parseDataToUInt32(std::string_view bytes, std::size_t& loc);
    static std::uint64_t parseDataToUInt64(std::string_view bytes, std::size_t& loc);
    /// A 16-bit length, then that many bytes as UTF-8 up to the first zero byte;
    /// none when they are not valid UTF-8.
    static std::optional<std::string> parseDataToNSString(std::string_view bytes, std::size_t& loc);
    static void appendNSString(std::string_view text, std::string& buffer);
};

// The engine's errors of the frame layer: domain "im", user info "errmsg".
inline constexpr const char* kIMErrorDomain = "im";
inline constexpr const char* kIMErrorMessageKey = "errmsg";
enum IMFrameErrorCode : std::int64_t {
    IMFrameErrorDecryption = 5000,
    IMFrameErrorMagic = 5001,
    IMFrameErrorProcessing = 5002,
};
plat::Error IMFrameError(IMFrameErrorCode code);
