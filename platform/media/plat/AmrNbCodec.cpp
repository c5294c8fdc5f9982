#include "plat/AmrNbCodec.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

namespace plat::amrnb {

std::optional<std::size_t> frameSize(int mode) {
    static constexpr std::array<std::size_t, 8> kSizes = {13, 14, 16, 18, 20, 21, 27, 32};
    if (mode < 0 || mode >= static_cast<int>(kSizes.size())) return std::nullopt;
    return kSizes[static_cast<std::size_t>(mode)];
}

std::unique_ptr<Encoder> Encoder::make(bool discontinuousTransmission) {
    void* state = Encoder_Interface_init(discontinuousTransmission ? 1 : 0);
    if (!state) return nullptr;
    return std::unique_ptr<Encoder>(new Encoder(state));
}

Encoder::~Encoder() { Encoder_Interface_exit(state_); }

std::size_t Encoder::encode(Mode mode, std::span<const std::int16_t, kSamplesPerFrame> samples,
                            std::span<std::uint8_t, kMaxFrameBytes> out, bool forceSpeech) {
    const int n = Encoder_Interface_Encode(state_, static_cast<enum ::Mode>(mode), samples.data(), out.data(),
                                           forceSpeech ? 1 : 0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::unique_ptr<Decoder> Decoder::make() {
    void* state = Decoder_Interface_init();
    if (!state) return nullptr;
    return std::unique_ptr<Decoder>(new Decoder(state));
}

Decoder::~Decoder() { Decoder_Interface_exit(state_); }

void Decoder::decode(std::span<const std::uint8_t> frame, std::span<std::int16_t, kSamplesPerFrame> out,
                     bool badFrame) {
    Decoder_Interface_Decode(state_, frame.data(), out.data(), badFrame ? 1 : 0);
}

}  // namespace plat::amrnb
