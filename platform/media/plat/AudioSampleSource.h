#pragma once

#include <cstdint>
#include <span>

namespace plat {

// Where a recorder's samples come from: the stand-in for the microphone.
// A source delivers signed 16-bit mono samples at the rate it was made for,
// continuing where the previous read ended.
//
// Thread safety: a source is read by one recorder at a time; no locking.
class AudioSampleSource {
public:
    virtual ~AudioSampleSource() = default;
    // Fills `out` with the next samples.
    virtual void read(std::span<std::int16_t> out) = 0;
};

// A sine tone: the default input of recordings. `amplitude` is a fraction of
// full scale (0 to 1); its peak power is 20·log10(amplitude) dB.
class ToneSampleSource final : public AudioSampleSource {
public:
    static constexpr double kDefaultFrequency = 440.0;
    static constexpr double kDefaultAmplitude = 0.5;

    explicit ToneSampleSource(double sampleRate, double frequency = kDefaultFrequency,
                              double amplitude = kDefaultAmplitude);

    void read(std::span<std::int16_t> out) override;

private:
    const double phaseStep_;
    const double amplitude_;
    double phase_ = 0;
};

}  // namespace plat
