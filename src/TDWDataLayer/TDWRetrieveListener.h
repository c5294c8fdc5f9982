#pragma once
// What the two listeners of cached reads share: the error and done
// callbacks. A callback that is not set is skipped.
//
// Thread safety: callbacks are set and read under the listener's lock and
// called outside it, on the data layer's queue.

#include <functional>
#include <mutex>

#include "plat/Error.h"
#include "plat/Object.h"

class TDWRetrieveListener : public plat::Object {
public:
    using ErrorBlock = std::function<void(const plat::Error& error)>;
    using DoneBlock = std::function<void()>;

    void setOnError(ErrorBlock block);
    void setDone(DoneBlock block);
    ErrorBlock onError() const;
    DoneBlock done() const;

    /// Calls the callback when it is set.
    void reportError(const plat::Error& error) const;
    void reportDone() const;

protected:
    mutable std::mutex mutex_;

private:
    ErrorBlock onError_;
    DoneBlock done_;
};
