#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace plat {

// The AMR-NB speech codec (3GPP TS 26.071) over opencore-amr, in the frame
// layout of the AMR storage format: one header byte whose bits 3 to 6 give
// the mode, then the speech bits of that mode. One frame is 20 ms: 160
// samples of 16-bit mono PCM at 8000 Hz.
namespace amrnb {

inline constexpr std::size_t kSamplesPerFrame = 160;
inline constexpr std::size_t kMaxFrameBytes = 32;
inline constexpr char kFileMagic[] = "#!AMR\n";
inline constexpr std::size_t kFileMagicLength = 6;

// The eight speech modes, 4.75 to 12.2 kbit/s.
enum class Mode : int { MR475 = 0, MR515, MR59, MR67, MR74, MR795, MR102, MR122 };

// The mode that a frame header byte names ((byte >> 3) & 0x0F).
inline int modeOfHeader(std::uint8_t header) { return (header >> 3) & 0x0F; }

// Frame bytes, header included, of speech modes 0 to 7; nothing for others.
std::optional<std::size_t> frameSize(int mode);

// An encoder state. Not thread safe; one per stream.
class Encoder {
public:
    // Null when the library cannot make a state.
    static std::unique_ptr<Encoder> make(bool discontinuousTransmission);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Encodes one frame of 160 samples; answers the frame's bytes (header
    // included) written to `out`, 0 on failure.
    std::size_t encode(Mode mode, std::span<const std::int16_t, kSamplesPerFrame> samples,
                       std::span<std::uint8_t, kMaxFrameBytes> out, bool forceSpeech);

private:
    explicit Encoder(void* state) : state_(state) {}
    void* state_;
};

// A decoder state. Not thread safe; one per stream.
class Decoder {
public:
    static std::unique_ptr<Decoder> make();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Decodes one whole frame (its size must match its header's mode) into
    // 160 samples; `badFrame` asks the codec to conceal a damaged frame.
    void decode(std::span<const std::uint8_t> frame, std::span<std::int16_t, kSamplesPerFrame> out, bool badFrame);

private:
    explicit Decoder(void* state) : state_(state) {}
    void* state_;
};

}  // namespace amrnb
}  // namespace plat
