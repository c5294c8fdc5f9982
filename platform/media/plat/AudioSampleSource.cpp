#include "plat/AudioSampleSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat {

ToneSampleSource::ToneSampleSource(double sampleRate, double frequency, double amplitude)
    : phaseStep_(2 * std::numbers::pi * frequency / (sampleRate > 0 ? sampleRate : 1.0)),
      amplitude_(std::clamp(amplitude, 0.0, 1.0)) {}

void ToneSampleSource::read(std::span<std::int16_t> out) {
    for (auto& sample : out) {
        sample = static_cast<std::int16_t>(std::lround(std::sin(phase_) * amplitude_ * 32767.0));
        phase_ += phaseStep_;
        if (phase_ >= 2 * std::numbers::pi) phase_ -= 2 * std::numbers::pi;
    }
}

}  // namespace plat
