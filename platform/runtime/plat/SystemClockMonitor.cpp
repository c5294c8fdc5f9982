#include "plat/SystemClockMonitor.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"

namespace plat {

namespace {

// Arms `fd` to expire at the far end of the real-time clock, cancelled by the
// kernel when the clock is set. Answers false when the kernel refuses.
bool armCancelOnSet(int fd) {
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(INT32_MAX);
    return timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

void watch(int fd) {
    for (;;) {
        if (!armCancelOnSet(fd)) break;
        std::uint64_t expirations = 0;
        const ssize_t n = ::read(fd, &expirations, sizeof expirations);
        if (n < 0 && errno == ECANCELED) {
            SystemClockMonitor::clockDidChange();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
    }
    ::close(fd);
}

}  // namespace

void SystemClockMonitor::start() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int fd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
        if (fd < 0) return;
        std::thread(watch, fd).detach();
    });
}

void SystemClockMonitor::clockDidChange() {
    NotificationCenter::defaultCenter().post(kSystemClockDidChangeNotification);
}

}  // namespace plat
