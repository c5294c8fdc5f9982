#pragma once
// A cached data-access object whose list is kept up to date in increments
// (its list definition has "increment" above 0 and names "key_field" and
// "sort_field"). triggerSynchronize() fills the list from tick "0" the first
// time and afterwards fetches only the rows changed since the last tick (the
// server gets it as "__timestamp"); rows are merged by "key_field", and the
// greatest "sort_field" seen becomes the new tick. The state (tick, first
// synchronisation finished) is kept per user and bound URL in "basic.db".
//
// Thread safety: every member may be called from any thread; one
// synchronisation of an object runs at a time.

#include <atomic>
#include <mutex>

#include "TDWDataLayer/TDWCacheDao.h"

class TDWIncrementCacheDao : public TDWCacheDao {
public:
    std::string className() const override { return "TDWIncrementCacheDao"; }

    /// Runs one incremental synchronisation of the list to its end (blocks;
    /// call it off the main thread): resets the list layer, binds common
    /// arguments, bindParam and `params`, and reads from the last tick.
    plat::Status triggerSynchronize(const plat::Value& params);
    /// Whether a first synchronisation for these parameters has finished.
    bool isFirstIncrementFinished(const plat::Value& params);
    /// Whether the last synchronisation saw a changed tick (false after a
    /// failed one: each run starts from false).
    bool isTickChanged() const { return tickChanged_.load(); }

private:
    std::mutex synchronizeMutex_;
    std::atomic<bool> tickChanged_ = false;
};
