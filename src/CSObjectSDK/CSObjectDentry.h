#pragma once
// An entry of the object store as the service answers it (JSON keys in
// snake case). "type" is kept as text: a JSON number becomes its decimal
// text and is written back as a number.
//
// Thread safety: a plain value; share it read-only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CSObjectSDK/CSObjectInode.h"
#include "CSObjectSDK/CSObjectUploadParam.h"
#include "plat/Object.h"
#include "plat/Value.h"

class CSObjectDentry : public plat::Object {
public:
    std::string className() const override { return "CSObjectDentry"; }

    /// The entry of a JSON object; null for any other value.
    static std::shared_ptr<CSObjectDentry> fromJSON(const plat::Value& json);
    /// The JSON object of the entry (absent fields left out).
    plat::Dictionary toJSON() const;

    std::optional<std::string> dentryId;
    std::optional<std::string> serviceId;
    std::optional<std::string> parentId;
    std::optional<std::string> path;
    std::optional<std::string> type;
    std::optional<std::string> inodeId;
    std::optional<std::string> name;
    std::optional<std::string> otherName;
    plat::Dictionary info;
    std::uint32_t scope = 0;
    std::uint64_t uid = 0;
    std::uint32_t hits = 0;
    std::uint64_t createAt = 0;
    std::uint64_t updateAt = 0;
    std::uint64_t expireAt = 0;
    std::uint32_t flag = 0;
    std::optional<CSObjectInode> inode;
    std::optional<CSObjectUploadParam> uploadParams;
};
