#include "MUPFoundationNetworking/MUPPrivateTimeKeeper.h"

#include <cmath>

#include "plat/Clock.h"

namespace {
// The host timebase: a tick is one microsecond, 1000/1 nanoseconds (finer
// ticks would let double rounding of the clock reading shift an elapsed time
// by a tick).
constexpr double kTimebaseNumerator = 1000.0;
constexpr double kTimebaseDenominator = 1.0;
}  // namespace

const std::shared_ptr<MUPPrivateTimeKeeper>& MUPPrivateTimeKeeper::sharedInstance() {
  static const std::shared_ptr<MUPPrivateTimeKeeper> keeper = init();
  return keeper;
}

std::shared_ptr<MUPPrivateTimeKeeper> MUPPrivateTimeKeeper::init() { return std::make_shared<MUPPrivateTimeKeeper>(); }

MUPPrivateTimeKeeper::MUPPrivateTimeKeeper() : factor_(factorForFormat(Seconds)), start_(currentTick()) {}

std::uint64_t MUPPrivateTimeKeeper::currentTick() {
  // +1 keeps a reading at the clock's origin apart from "stopped" (0).
  return static_cast<std::uint64_t>(std::llround(plat::Clock::monotonic() * 1e6)) + 1;
}

double MUPPrivateTimeKeeper::factorForFormat(std::uint16_t format) {
  double perTick = kTimebaseNumerator / kTimebaseDenominator;  // nanoseconds per tick
  switch (format) {
    case Milliseconds: return perTick / 1e6;
    case Microseconds: return perTick / 1e3;
    case Nanoseconds: return perTick;
    default: return perTick / 1e9;
  }
}

void MUPPrivateTimeKeeper::stopKeeper() { start_.store(0); }

void MUPPrivateTimeKeeper::resetKeeper() { start_.store(currentTick()); }

double MUPPrivateTimeKeeper::timeElapsed() const {
  std::uint64_t start = start_.load();
  if (start == 0) return 0;
  std::uint64_t now = currentTick();
  if (now < start) return 0;
  return static_cast<double>(now - start) * factor_.load();
}

void MUPPrivateTimeKeeper::setConvertFormat(std::uint16_t format) {
  std::lock_guard<std::mutex> lock(mutex_);
  format_ = format;
  factor_.store(factorForFormat(format));
}

std::uint16_t MUPPrivateTimeKeeper::convertFormat() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return format_;
}
