#pragma once
// What the engine needs of the official-accounts manager: whether its
// subscription list has been loaded, and that list (each account with the
// conversation id it has, if any). Its delegate hears once the list is loaded.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Error.h"
#include "plat/Object.h"

class IMSMyOfficialAccountsDelegate {
public:
    virtual ~IMSMyOfficialAccountsDelegate() = default;
    virtual void officialAccountsInitFinished() = 0;
};

class IMSOfficialAccount : public plat::Object {
public:
    virtual std::optional<std::string> converId() const = 0;
};

class IMSMyOfficialAccounts : public plat::Object {
public:
    using ListSuccess = std::function<void(const std::vector<std::shared_ptr<IMSOfficialAccount>>& accounts)>;
    using ListFailure = std::function<void(const plat::Error& error)>;

    virtual bool isOfficialAccountListInitFinished() = 0;
    virtual void getSubscribeList(ListSuccess success, ListFailure failure) = 0;

    std::shared_ptr<IMSMyOfficialAccountsDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<IMSMyOfficialAccountsDelegate>& delegate) { delegate_ = delegate; }

private:
    std::weak_ptr<IMSMyOfficialAccountsDelegate> delegate_;
};
