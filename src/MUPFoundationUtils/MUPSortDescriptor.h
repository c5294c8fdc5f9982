#pragma once

#include <functional>
#include <string>

#include "plat/Value.h"

// One sort key of a result set: a property (or key path), a direction and
// optionally a comparison of the two values (-1, 0, 1); without one, values
// compare in their natural order (mupCompareValues), nil before everything,
// values of different kinds by kind.
struct MUPSortDescriptor {
    using Comparator = std::function<int(const plat::Value&, const plat::Value&)>;

    std::string key;
    bool ascending = true;
    Comparator comparator;

    static MUPSortDescriptor sortDescriptorWithKey(std::string key, bool ascending, Comparator comparator = nullptr) {
        return MUPSortDescriptor{std::move(key), ascending, std::move(comparator)};
    }
};
