#include "plat/UIRuntime.h"

#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "plat/NotificationCenter.h"

namespace plat::ui {

void assertMainThread(const char* what) {
    // Before any thread runs the main loop (plain unit tests), there is no main thread to check against.
    if (MainThread::isAdopted()) MainThread::assertCurrent(what);
}

void runOnMainAfter(double seconds, std::function<void()> block) {
    DispatchQueue::main()->asyncAfter(seconds, std::move(block));
}

void runOnMain(std::function<void()> block) { DispatchQueue::main()->async(std::move(block)); }

void postNotification(const char* name, const std::shared_ptr<Object>& sender, const Dictionary& userInfo) {
    NotificationCenter::defaultCenter().post(name, sender, userInfo.size() ? Value(userInfo) : Value());
}

}  // namespace plat::ui
