#pragma once
// The source of the content-service session that object transfers carry.
// Implementations answer the session text, or nothing when none is
// available right now (callers may ask again).
//
// Thread safety: getSession() may be called from any thread; an
// implementation that blocks must say so.

#include <optional>
#include <string>

class IGetSession {
public:
    virtual ~IGetSession() = default;
    virtual std::optional<std::string> getSession() = 0;
};
