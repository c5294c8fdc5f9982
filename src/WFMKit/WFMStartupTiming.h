#pragma once

#include <memory>
#include <string>

class MUPPerformanceLogManager;

// The performance timer behind the framework's start-up and component tags
// ("/weftmill", "【<id>】onInit", ...): the shared MUPPerformanceLogManager,
// unless a test installed its own (a tag starts once per timer, so each
// start-up under test needs a fresh one).
//
// Thread safety: the timer is read and replaced under a lock; the timer
// itself is used by one thread at a time (start-up on the main thread).
std::shared_ptr<MUPPerformanceLogManager> wfm_performanceLogManager();
// A null manager goes back to the shared one.
void wfm_setPerformanceLogManager(std::shared_ptr<MUPPerformanceLogManager> manager);

// startWithTag / stopWithTag then recordWithTag on the current timer.
void wfm_startTag(const std::string& tag);
void wfm_stopAndRecordTag(const std::string& tag);
