#pragma once
// The UI layer's links to the run loop: the main-thread check of UI objects
// and delayed work on the main queue (counted on plat::Clock, so tests drive
// it by advancing the virtual clock).

#include "plat/Object.h"
#include "plat/Value.h"

#include <functional>

namespace plat::ui {

/// Debug builds abort when a UI object is touched off the main thread.
void assertMainThread(const char* what);
/// Runs `block` on the main queue after `seconds` of the clock (0: a later turn).
void runOnMainAfter(double seconds, std::function<void()> block);
/// Runs `block` on the main queue in a later turn.
void runOnMain(std::function<void()> block);

}  // namespace plat::ui

namespace plat::ui {
/// Posts a notification on the default notification centre (object: the sender).
void postNotification(const char* name, const std::shared_ptr<Object>& sender, const Dictionary& userInfo = {});
}  // namespace plat::ui

namespace plat::ui {
/// Fills a process-wide hook slot once: refused (false) when `hook` is empty
/// or the slot holds one already, which stays.
template <class Hook>
bool installHookOnce(Hook& slot, Hook hook) {
    if (slot || !hook) return false;
    slot = std::move(hook);
    return true;
}
}  // namespace plat::ui
