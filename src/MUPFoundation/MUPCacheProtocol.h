#pragma once

#include <string>

#include "plat/Date.h"
#include "plat/Error.h"
#include "plat/Value.h"

// The operations every cache level offers. Keys are strings; an object is a
// Value (Nil: none). Failures are reported through the optional error
// out-parameter, where an Error with an empty domain means "no error"; the
// Boolean operations answer success.
class MUPCacheProtocol {
public:
    virtual ~MUPCacheProtocol() = default;

    virtual bool hasObjectForKey(const std::string& key) = 0;
    virtual plat::Value objectForKey(const std::string& key, plat::Error* error) = 0;
    virtual bool setObject(const plat::Value& object, const std::string& key, plat::Error* error) = 0;
    // setObject:forKey:expiresIn:error: (seconds from now).
    virtual bool setObjectExpiresIn(const plat::Value& object, const std::string& key, double seconds,
                                    plat::Error* error) = 0;
    // setObject:forKey:expires:error:.
    virtual bool setObjectExpires(const plat::Value& object, const std::string& key, plat::Date expires,
                                  plat::Error* error) = 0;
    virtual bool removeObjectForKey(const std::string& key, plat::Error* error) = 0;
    virtual bool removeAllObjectsWithError(plat::Error* error) = 0;
    virtual bool removeExpiredObjectsWithError(plat::Error* error) = 0;
};
