#pragma once
// The stored content of an object-service entry.

#include <cstdint>
#include <optional>
#include <string>

#include "plat/Value.h"

struct CSObjectInode {
    std::optional<std::string> inodeId;
    std::optional<std::string> md5;
    std::uint64_t size = 0;
    std::optional<std::string> mime;
    std::optional<std::string> ext;
    plat::Dictionary meta;
    std::uint32_t links = 0;
    std::optional<std::string> ip;
    std::uint64_t createAt = 0;
};
