#include "MUPFoundationNetworking/MUPPrivateTimeKeeper.h"

#include "MUPFoundation/MUPTimeKeeper.h"

const std::shared_ptr<MUPPrivateTimeKeeper>& MUPPrivateTimeKeeper::sharedInstance() {
    static const std::shared_ptr<MUPPrivateTimeKeeper> keeper = init();
    return keeper;
}

std::shared_ptr<MUPPrivateTimeKeeper> MUPPrivateTimeKeeper::init() { return std::make_shared<MUPPrivateTimeKeeper>(); }

MUPPrivateTimeKeeper::MUPPrivateTimeKeeper() : factor_(factorForFormat(Seconds)), start_(currentTick()) {}

std::uint64_t MUPPrivateTimeKeeper::currentTick() { return MUPTimeKeeper::currentTicks(); }

double MUPPrivateTimeKeeper::factorForFormat(std::uint16_t format) { return MUPTimeKeeper::factorForFormat(format); }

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
