#include "MUPFoundationUtils/NSTimer+MUPBlock.h"

#include "MUPFoundationUtils/MUPTimerBlockHandler.h"

namespace {

plat::Timer::Callback handlerCallback(std::function<void()> block) {
    auto handler = std::make_shared<MUPTimerBlockHandler>(std::move(block));
    return [handler](plat::Timer& timer) { handler->mup_handleBlockWithTimer(timer); };
}

}  // namespace

std::shared_ptr<plat::Timer> mup_scheduledTimerWithTimeInterval(double seconds, std::function<void()> block,
                                                                bool repeats) {
    return plat::Timer::scheduled(seconds, repeats, handlerCallback(std::move(block)));
}

std::shared_ptr<plat::Timer> mup_timerWithTimeInterval(double seconds, std::function<void()> block, bool repeats) {
    return plat::Timer::make(seconds, repeats, handlerCallback(std::move(block)));
}
