#include "MUPFoundation/MUPTimeKeeper.h"

#include <cmath>

#include "plat/Clock.h"

namespace {

// Ticks to nanoseconds, as numerator and denominator.
struct Timebase {
    std::uint32_t numer;
    std::uint32_t denom;
};

const Timebase& timebase() {
    static const Timebase base{1, 1};
    return base;
}

}  // namespace

MUPTimeKeeper::MUPTimeKeeper() : startTime_(currentTicks()) {}

const std::shared_ptr<MUPTimeKeeper>& MUPTimeKeeper::sharedInstance() {
    static const std::shared_ptr<MUPTimeKeeper> instance = init();
    return instance;
}

std::shared_ptr<MUPTimeKeeper> MUPTimeKeeper::init() { return std::shared_ptr<MUPTimeKeeper>(new MUPTimeKeeper()); }

std::uint64_t MUPTimeKeeper::currentTicks() {
    return static_cast<std::uint64_t>(std::llround(plat::Clock::monotonic() * 1e9));
}

void MUPTimeKeeper::stopKeeper() { startTime_.store(0); }

void MUPTimeKeeper::resetKeeper() { startTime_.store(currentTicks()); }

double MUPTimeKeeper::timeElapsed() {
    const auto start = startTime_.load();
    if (start == 0) return 0.0;
    const std::uint64_t ticks = currentTicks() - start;
    return static_cast<double>(ticks) * convertFactor();
}

std::uint16_t MUPTimeKeeper::convertFormat() const {
    std::lock_guard lock(mutex_);
    return convertFormat_;
}

void MUPTimeKeeper::setConvertFormat(std::uint16_t format) {
    std::lock_guard lock(mutex_);
    convertFormat_ = format;
}

double MUPTimeKeeper::convertFactor() {
    const auto& base = timebase();
    std::lock_guard lock(mutex_);
    const double ratio = static_cast<double>(base.numer) / static_cast<double>(base.denom);
    switch (convertFormat_) {
        case Milliseconds: convertFactor_ = ratio / 1e6; break;
        case Microseconds: convertFactor_ = ratio / 1e3; break;
        case Nanoseconds: convertFactor_ = ratio; break;
        default: convertFactor_ = ratio / 1e9; break;
    }
    return convertFactor_;
}

void MUPTimeKeeper::setConvertFactor(double factor) {
    std::lock_guard lock(mutex_);
    convertFactor_ = factor;
}
