#include "UCSDK/UCOrgNode.h"

#include "plat/ClassRegistry.h"

void UCOrgNode::registerClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        plat::ModelMapper::registerBaseClass();
        plat::ClassRegistry::shared()
            .define<UCOrgNode>("UCOrgNode", "Model")
            .property("orgId", &UCOrgNode::orgId, &UCOrgNode::setOrgId)
            .property("nodeId", &UCOrgNode::nodeId, &UCOrgNode::setNodeId)
            .property("nodeName", &UCOrgNode::nodeName, &UCOrgNode::setNodeName)
            .property("userAmount", &UCOrgNode::userAmount, &UCOrgNode::setUserAmount);
        const auto number = plat::ValueTransformers::number();
        plat::ModelMapper::registerPropertyTable("UCOrgNode",
                                                 {{"orgId", "org_id", number},
                                                  {"nodeId", "node_id", number},
                                                  {"nodeName", "node_name", plat::ValueTransformers::string()},
                                                  {"userAmount", "user_amount", number}});
    });
}

std::shared_ptr<UCOrgNode> UCOrgNode::nodeWithJSONDictionary(const plat::Value& json) {
    registerClass();
    if (!json.isDictionary()) return nullptr;
    plat::Error error;
    return std::dynamic_pointer_cast<UCOrgNode>(plat::ModelMapper::modelOfClass("UCOrgNode", json, &error));
}

std::uint64_t UCOrgNode::orgId() const {
    std::lock_guard lock(mutex_);
    return orgId_;
}
void UCOrgNode::setOrgId(std::uint64_t v) {
    std::lock_guard lock(mutex_);
    orgId_ = v;
}
std::uint64_t UCOrgNode::nodeId() const {
    std::lock_guard lock(mutex_);
    return nodeId_;
}
void UCOrgNode::setNodeId(std::uint64_t v) {
    std::lock_guard lock(mutex_);
    nodeId_ = v;
}
std::string UCOrgNode::nodeName() const {
    std::lock_guard lock(mutex_);
    return nodeName_;
}
void UCOrgNode::setNodeName(std::string v) {
    std::lock_guard lock(mutex_);
    nodeName_ = std::move(v);
}
std::int64_t UCOrgNode::userAmount() const {
    std::lock_guard lock(mutex_);
    return userAmount_;
}
void UCOrgNode::setUserAmount(std::int64_t v) {
    std::lock_guard lock(mutex_);
    userAmount_ = v;
}
