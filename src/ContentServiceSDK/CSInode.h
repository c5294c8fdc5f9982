#pragma once
// The stored content of an entry: digest, size, type and what the service
// reports about it, with its JSON form.
//
// Thread safety: a value object used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class CSInode : public plat::Object {
public:
    std::string className() const override { return "CSInode"; }

    /// Reads the keys of the table; others are ignored, missing ones keep defaults.
    static std::shared_ptr<CSInode> modelFromJSON(const plat::Value& json);
    /// The fields under their JSON keys (absent texts and dictionaries left out).
    plat::Dictionary JSONDictionary() const;

    std::string inodeId;
    std::string md5;
    std::uint64_t size = 0;
    std::string mime;
    std::string ext;
    plat::Value meta;  ///< dictionary or Nil
    std::uint32_t links = 0;
    std::string ip;
    std::uint64_t createAt = 0;
};
