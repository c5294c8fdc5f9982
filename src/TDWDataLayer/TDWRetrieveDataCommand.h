#pragma once
// A read as a command: a subclass runs its read in retrieveDataWithListener()
// and, when it pages, its next page in nextPageWithListener().
// postWithListener() hands the command to TDWCommandHandler, which sets the
// parameters, force flag and listener and runs it at once on the calling
// thread.
//
// Thread safety: the fields are guarded by the command's lock.

#include <memory>
#include <mutex>

#include "TDWDataLayer/TDWRetrieveListener.h"
#include "plat/Object.h"
#include "plat/Value.h"

class TDWRetrieveDataCommand : public plat::Object {
public:
    std::string className() const override { return "TDWRetrieveDataCommand"; }

    plat::Value params() const;
    void setParams(plat::Value params);
    bool isForced() const;
    void setIsForced(bool forced);
    std::shared_ptr<TDWRetrieveListener> listener() const;
    void setListener(std::shared_ptr<TDWRetrieveListener> listener);

    /// The read. The base raises an internal-inconsistency exception with the
    /// reason "必须在子类中重写该方法：retrieveDataWithListener:params:isForced:".
    virtual void retrieveDataWithListener(const std::shared_ptr<TDWRetrieveListener>& listener,
                                          const plat::Value& params, bool isForced);
    /// The next page; the base does nothing.
    virtual void nextPageWithListener(const std::shared_ptr<TDWRetrieveListener>& listener) {}

    /// Runs the command through the command handler.
    void postWithListener(const std::shared_ptr<TDWRetrieveListener>& listener, const plat::Value& params,
                          bool isForced);

private:
    mutable std::mutex mutex_;
    plat::Value params_;
    bool isForced_ = false;
    std::shared_ptr<TDWRetrieveListener> listener_;
};
