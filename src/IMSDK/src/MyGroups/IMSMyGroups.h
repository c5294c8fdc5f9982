#pragma once
// What the engine needs of the groups manager: conversation ids of groups and
// of group-P2P partners, whether the group list has been loaded and that
// list. Its delegate hears once the list is loaded.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Error.h"
#include "plat/Object.h"

class IMSMyGroupsDelegate {
public:
    virtual ~IMSMyGroupsDelegate() = default;
    virtual void grouplistInitFinished() {}
};

// A group, or a group-P2P detail, with its conversation id if it has one.
class IMSGroupConversationOwner : public plat::Object {
public:
    virtual std::optional<std::string> convId() const = 0;
};

class IMSMyGroups : public plat::Object {
public:
    using ListSuccess = std::function<void(const std::vector<std::shared_ptr<IMSGroupConversationOwner>>& groups)>;
    using ListFailure = std::function<void(const plat::Error& error)>;

    virtual std::optional<std::string> getGroupConvidFromGid(std::uint64_t gid) = 0;
    virtual std::shared_ptr<IMSGroupConversationOwner> getGroupP2PDetailByToUri(
        const std::optional<std::string>& uri) = 0;
    virtual std::shared_ptr<IMSGroupConversationOwner> getGroupP2PDetailByGid(std::uint64_t gid) = 0;
    virtual bool isGroupListInitFinished() = 0;
    virtual void getGroupList(ListSuccess success, ListFailure failure) = 0;

    std::shared_ptr<IMSMyGroupsDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<IMSMyGroupsDelegate>& delegate) { delegate_ = delegate; }

private:
    std::weak_ptr<IMSMyGroupsDelegate> delegate_;
};
