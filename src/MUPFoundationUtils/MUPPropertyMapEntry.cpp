#include "MUPFoundationUtils/MUPPropertyMapEntry.h"

#include <algorithm>

plat::Dictionary MUPPropertyMapEntry::dictionary() const {
    plat::Dictionary out{{"propertyName", plat::Value(propertyName)},
                         {"propertyDefaultvalue", propertyDefaultvalue},
                         {"propertyType", plat::Value(propertyType)}};
    if (propertyClassName) out.set("propertyClassName", plat::Value(*propertyClassName));
    return out;
}

const MUPPropertyMapEntry* MUPPropertyMap::find(std::string_view name) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const MUPPropertyMapEntry& e) { return e.propertyName == name; });
    return it == entries_.end() ? nullptr : &*it;
}

bool MUPPropertyMap::add(MUPPropertyMapEntry entry) {
    if (find(entry.propertyName) != nullptr) return false;
    entries_.push_back(std::move(entry));
    return true;
}
