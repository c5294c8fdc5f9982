// AMR-NB speech: the "#!AMR\n" file form, frame by frame, through the decoder.
#include <array>
#include <cstring>

#include "FuzzSupport.h"
#include "plat/AmrNbCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    if (size >= 6 && std::memcmp(data, "#!AMR\n", 6) == 0) at = 6;
    auto decoder = plat::amrnb::Decoder::make();
    std::array<std::int16_t, plat::amrnb::kSamplesPerFrame> samples{};
    while (at < size) {
        const int mode = (data[at] >> 3) & 0x0F;
        const auto frame = plat::amrnb::frameSize(mode);
        if (!frame || at + *frame > size) break;
        decoder->decode(std::span<const std::uint8_t>(data + at, *frame), samples, false);
        at += *frame;
    }
    return 0;
}
