#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "plat/AmrNbCodec.h"
#include "plat/AudioSampleSource.h"

namespace plat::test {
namespace {

TEST(AmrNbCodecTest, FrameSizesOfTheEightModes) {
    const std::array<std::size_t, 8> expected = {13, 14, 16, 18, 20, 21, 27, 32};
    for (int mode = 0; mode < 8; ++mode) EXPECT_EQ(amrnb::frameSize(mode), expected[mode]) << mode;
    EXPECT_FALSE(amrnb::frameSize(8));
    EXPECT_FALSE(amrnb::frameSize(15));
    EXPECT_FALSE(amrnb::frameSize(-1));
    EXPECT_EQ(amrnb::modeOfHeader(0x3C), 7);
}

TEST(AmrNbCodecTest, EveryModeEncodesFramesOfItsSizeAndDecodesBack) {
    for (int mode = 0; mode < 8; ++mode) {
        auto encoder = amrnb::Encoder::make(false);
        auto decoder = amrnb::Decoder::make();
        ASSERT_TRUE(encoder && decoder);
        ToneSampleSource tone(8000, 440, 0.5);
        double energy = 0;
        for (int frame = 0; frame < 20; ++frame) {
            std::array<std::int16_t, amrnb::kSamplesPerFrame> pcm{};
            tone.read(pcm);
            std::array<std::uint8_t, amrnb::kMaxFrameBytes> bytes{};
            const auto n = encoder->encode(static_cast<amrnb::Mode>(mode), pcm, bytes, false);
            ASSERT_EQ(n, *amrnb::frameSize(mode)) << "mode " << mode;
            EXPECT_EQ(amrnb::modeOfHeader(bytes[0]), mode);
            std::array<std::int16_t, amrnb::kSamplesPerFrame> out{};
            decoder->decode(std::span<const std::uint8_t>(bytes.data(), n), out, false);
            if (frame >= 10) {
                for (auto s : out) energy += static_cast<double>(s) * s;
            }
        }
        // The decoded tone keeps roughly its power (RMS of a half-scale sine is about 11585).
        const double rms = std::sqrt(energy / (10 * amrnb::kSamplesPerFrame));
        EXPECT_GT(rms, 5000) << "mode " << mode;
        EXPECT_LT(rms, 20000) << "mode " << mode;
    }
}

}  // namespace
}  // namespace plat::test
