#pragma once

#include <cstdint>

namespace plat {

// Keys of recorder settings dictionaries, named as the phone platform names them.
inline constexpr const char* kAVFormatIDKey = "AVFormatIDKey";
inline constexpr const char* kAVSampleRateKey = "AVSampleRateKey";
inline constexpr const char* kAVNumberOfChannelsKey = "AVNumberOfChannelsKey";
inline constexpr const char* kAVEncoderAudioQualityKey = "AVEncoderAudioQualityKey";
inline constexpr const char* kAVLinearPCMBitDepthKey = "AVLinearPCMBitDepthKey";

// Format ids (four-character codes).
inline constexpr std::int64_t kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'

// Encoder qualities.
enum class AudioQuality : std::int64_t { Min = 0, Low = 0x20, Medium = 0x40, High = 0x60, Max = 0x7F };

}  // namespace plat
