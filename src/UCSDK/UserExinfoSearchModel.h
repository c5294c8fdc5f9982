#pragma once
// The parameters of the search of users by extension fields, and the JSON
// dictionary that search posts.
//
// Thread safety: a value type.

#include <cstdint>
#include <string>

#include "plat/Value.h"

struct UserExinfoSearchModel {
    std::int64_t size = 0;      ///< page size
    std::int64_t pageNum = 0;   ///< page number, from 0
    std::string scopeType;      ///< "realm" or "org"
    std::string scopeValue;     ///< the realm or the organisation id
    std::string orderProperty;  ///< the field to order by
    std::string orderType;      ///< "asc" or "desc"

    /// {"property_scope_type", "property_scope_value", "offset" (page × size),
    /// "limit" (size), "order", "order_type"}.
    plat::Dictionary getUserExinfoSearchModelJsonDictionary() const;
};
