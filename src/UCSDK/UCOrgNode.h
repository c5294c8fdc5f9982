#pragma once
// A node of an organisation tree, as far as the user record needs it: the
// organisation and node ids, the node's name and its user count.
//
// JSON keys: "org_id", "node_id" (numbers or numeric text), "node_name",
// "user_amount". Registered with the class registry and the model mapper as
// "UCOrgNode" (registerClass, idempotent).
//
// Thread safety: a value object; its fields are guarded by a lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "plat/ModelMapper.h"

class UCOrgNode : public plat::Model {
public:
    static void registerClass();
    /// A node mapped from a JSON dictionary (orgExInfo or a node answer);
    /// null when the value is not a dictionary.
    static std::shared_ptr<UCOrgNode> nodeWithJSONDictionary(const plat::Value& json);

    std::string className() const override { return "UCOrgNode"; }

    std::uint64_t orgId() const;
    void setOrgId(std::uint64_t v);
    std::uint64_t nodeId() const;
    void setNodeId(std::uint64_t v);
    std::string nodeName() const;
    void setNodeName(std::string v);
    std::int64_t userAmount() const;
    void setUserAmount(std::int64_t v);

private:
    mutable std::mutex mutex_;
    std::uint64_t orgId_ = 0;
    std::uint64_t nodeId_ = 0;
    std::string nodeName_;
    std::int64_t userAmount_ = 0;
};
