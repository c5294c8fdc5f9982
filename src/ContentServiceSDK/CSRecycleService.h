#pragma once
// The content service's recycle bin: list, restore, delete for good, flush.
// Synchronous and stateless like the entry service; a failed request leaves
// a redacted failure record, except the delete, which reports only through
// its error.

#include <cstdint>
#include <string>

#include "ContentServiceSDK/CSDentry.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

class CSRecycleService : public plat::Object {
public:
    std::string className() const override { return "CSRecycleService"; }
    virtual CSDentry::List list(const std::string& session, const std::string& path, const std::string& dentryId,
                                const std::string& filter, const std::string& orderby, std::uint32_t limit,
                                plat::Error* error);
    virtual void restore(const std::string& session, const plat::Value& dentryIds, plat::Error* error);
    virtual void deleteWithSession(const std::string& session, const plat::Value& dentryIds, plat::Error* error);
    virtual void flush(const std::string& session, plat::Error* error);
};

/// The checked fronts of the recycle bin (parameter error, nothing sent, for
/// a missing session, folder, filter, order or id list).
class CSRecycle {
public:
    CSRecycle() = delete;
    static CSDentry::List list(const std::string& session, const std::string& path, const std::string& dentryId,
                               const std::string& filter, const std::string& orderby, std::uint32_t limit,
                               plat::Error* error);
    static void restore(const std::string& session, const plat::Value& dentryIds, plat::Error* error);
    static void deleteWithSession(const std::string& session, const plat::Value& dentryIds, plat::Error* error);
    static void flush(const std::string& session, plat::Error* error);
};
