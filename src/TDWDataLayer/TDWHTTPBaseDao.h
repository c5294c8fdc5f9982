#pragma once
// The HTTP base of the data-access objects: the object id that addresses one
// resource of a set (appended to the resource URI as a path component).
//
// Thread safety: the object id is guarded by the object's lock.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Object.h"

class TDWHTTPBaseDao : public plat::Object {
public:
    std::string className() const override { return "TDWHTTPBaseDao"; }

    /// The object id (copied); an empty text clears it.
    void setObjectId(std::string objectId);
    std::optional<std::string> objectId() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> objectId_;
};
