#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Value.h"

// One stored property of a mapped model class.
struct MUPPropertyMapEntry {
    std::string propertyName;
    // The declared model class of a reference; none for other kinds.
    std::optional<std::string> propertyClassName;
    // The default recorded for the column; Null is the null marker.
    plat::Value propertyDefaultvalue;
    // The stored kind (MUPStoredKind).
    int propertyType = 0;

    // The entry as a dictionary with the keys "propertyName",
    // "propertyClassName" (references only), "propertyDefaultvalue" and
    // "propertyType".
    plat::Dictionary dictionary() const;
};

// The stored properties of one class, in the order of mapping (the class's
// own declarations first, then each superclass's).
class MUPPropertyMap {
public:
    const std::vector<MUPPropertyMapEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const MUPPropertyMapEntry* find(std::string_view name) const;
    // Adds the entry unless its property already has one; answers whether it was added.
    bool add(MUPPropertyMapEntry entry);

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<MUPPropertyMapEntry> entries_;
};
