#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "plat/Error.h"
#include "plat/Value.h"

// The callbacks of one list read of a cached data-access object: rows read
// from the cache, rows fetched from the server, an error, and the end of the
// read (always last). Unset callbacks are skipped. Set the callbacks before
// the read starts; the data-access object calls them on threads of its own.
class WFMListDataRetrieveListener {
public:
    using DataCallback = std::function<void(const plat::Array& rows)>;
    using ErrorCallback = std::function<void(const plat::Error& error)>;
    using DoneCallback = std::function<void()>;

    void setOnCacheDataRetrieve(DataCallback callback) { onCacheDataRetrieve_ = std::move(callback); }
    void setOnServerDataRetrieve(DataCallback callback) { onServerDataRetrieve_ = std::move(callback); }
    void setOnError(ErrorCallback callback) { onError_ = std::move(callback); }
    void setDone(DoneCallback callback) { done_ = std::move(callback); }

    const DataCallback& onCacheDataRetrieve() const { return onCacheDataRetrieve_; }
    const DataCallback& onServerDataRetrieve() const { return onServerDataRetrieve_; }
    const ErrorCallback& onError() const { return onError_; }
    const DoneCallback& done() const { return done_; }

    // Calls the callback when it is set.
    void cacheDataRetrieved(const plat::Array& rows) const {
        if (onCacheDataRetrieve_) onCacheDataRetrieve_(rows);
    }
    void serverDataRetrieved(const plat::Array& rows) const {
        if (onServerDataRetrieve_) onServerDataRetrieve_(rows);
    }
    void failed(const plat::Error& error) const {
        if (onError_) onError_(error);
    }
    void finished() const {
        if (done_) done_();
    }

private:
    DataCallback onCacheDataRetrieve_;
    DataCallback onServerDataRetrieve_;
    ErrorCallback onError_;
    DoneCallback done_;
};

// What the data centre needs of the data access layer's cached
// data-access object: the asynchronous list read
// (retrieveListDataWithListener:params:isForcedRequest:). The data access
// layer's cached object adopts it (or is wrapped in an adapter that does).
class WFMListCacheDao {
public:
    virtual ~WFMListCacheDao() = default;

    // Starts a read of one page; reports to the listener (cache data, then
    // server data or an error, then done) and returns at once.
    virtual void retrieveListDataWithListener(const std::shared_ptr<WFMListDataRetrieveListener>& listener,
                                              const std::optional<plat::Dictionary>& params, bool isForcedRequest) = 0;
};
