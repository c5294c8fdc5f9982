#pragma once

namespace plat {

// Posts kSystemClockDidChangeNotification (NotificationNames.h) on the
// default notification centre, with no object and no user info, whenever the
// system's wall clock is set (by the user, by time synchronisation, ...).
//
// start() begins watching (once per process; later calls do nothing): a
// thread waits on a timer of the real-time clock that the kernel cancels
// when the clock is set, and posts from that thread. clockDidChange() posts
// the notification at once on the calling thread; whatever changes the clock
// of this process (the watcher, a test moving a virtual wall clock) calls it.
//
// Thread safety: both members may be called from any thread.
class SystemClockMonitor {
public:
    SystemClockMonitor() = delete;

    static void start();
    static void clockDidChange();
};

}  // namespace plat
