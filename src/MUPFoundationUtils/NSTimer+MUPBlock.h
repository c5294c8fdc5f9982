#pragma once

#include <functional>
#include <memory>

#include "plat/Timer.h"

// Timers that call a callback. The scheduled form is added to the calling
// thread's run loop; the other is not scheduled. Each firing calls the
// callback on the run loop's thread.
std::shared_ptr<plat::Timer> mup_scheduledTimerWithTimeInterval(double seconds, std::function<void()> block,
                                                                bool repeats);
std::shared_ptr<plat::Timer> mup_timerWithTimeInterval(double seconds, std::function<void()> block, bool repeats);
