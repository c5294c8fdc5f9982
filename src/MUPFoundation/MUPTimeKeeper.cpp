#include "MUPFoundation/MUPTimeKeeper.h"

#include <cmath>

#include "plat/Clock.h"

MUPTimeKeeper::MUPTimeKeeper() : startTime_(currentTicks()) {}

const std::shared_ptr<MUPTimeKeeper>& MUPTimeKeeper::sharedInstance() {
    static const std::shared_ptr<MUPTimeKeeper> instance = init();
    return instance;
}

std::shared_ptr<MUPTimeKeeper> MUPTimeKeeper::init() { return std::shared_ptr<MUPTimeKeeper>(new MUPTimeKeeper()); }

std::uint64_t MUPTimeKeeper::currentTicks() {
    return static_cast<std::uint64_t>(std::llround(plat::Clock::monotonic() * (1e9 / kNanosecondsPerTick))) + 1;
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

double MUPTimeKeeper::factorForFormat(std::uint16_t format) {
    const double nanosecondsPerTick = static_cast<double>(kNanosecondsPerTick);
    switch (format) {
        case Milliseconds: return nanosecondsPerTick / 1e6;
        case Microseconds: return nanosecondsPerTick / 1e3;
        case Nanoseconds: return nanosecondsPerTick;
        default: return nanosecondsPerTick / 1e9;
    }
}

double MUPTimeKeeper::convertFactor() {
    std::lock_guard lock(mutex_);
    convertFactor_ = factorForFormat(convertFormat_);
    return convertFactor_;
}

void MUPTimeKeeper::setConvertFactor(double factor) {
    std::lock_guard lock(mutex_);
    convertFactor_ = factor;
}
