#pragma once
// The signed-in user: the user record, the MAC token, the role list, and
// the operations on the signed-in account (all synchronous: they block
// their caller until the user centre answered, so call them off the main
// thread).
//
// An injected current-user ability (UCCurrentUserAbility) answers the
// operations its mask offers instead of the user centre.
//
// Thread safety: fields are guarded by the object's lock and may be read
// from any thread; the token is replaced whole, never changed in place.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

class UCMacToken;
class UCUser;

/// A replacement of some current-user operations (in practice the
/// virtual-organisation manager).
class UCCurrentUserAbility {
public:
    enum Method : std::uint64_t {
        UpdateMobile = 1u << 0,
        SetCurrentNode = 1u << 1,
    };
    virtual ~UCCurrentUserAbility() = default;
    /// The operations this ability takes (bits of Method).
    virtual std::uint64_t injectMethodAvailable() const = 0;
    virtual bool updateMobile(const std::string& mobile, const std::string& smsCode, const std::string& countryCode,
                              plat::Error* error) {
        return false;
    }
    virtual std::shared_ptr<UCUser> setCurrentNode(std::uint64_t nodeId, std::uint64_t orgId, plat::Error* error) {
        return nullptr;
    }
};

class UCCurrentUser : public plat::Object {
public:
    UCCurrentUser(std::shared_ptr<UCUser> user, std::shared_ptr<UCMacToken> token);
    std::string className() const override { return "UCCurrentUser"; }

    std::shared_ptr<UCUser> user() const;
    void setUser(std::shared_ptr<UCUser> user);
    /// The user's id, kept apart from the record so readers never wait on a
    /// record that is loading its details.
    std::uint64_t uid() const;
    std::shared_ptr<UCMacToken> macToken() const;
    void setMacToken(std::shared_ptr<UCMacToken> token);
    /// The role list (empty when the object is made).
    plat::Array rolesArr() const;
    void setRolesArr(plat::Array roles);

    /// The mobile number ("/users/<uid>/mobile", key "mobile"); empty when
    /// there is none or the request failed (then with the error).
    std::string getMobile(plat::Error* error);
    /// PUT "/users/<uid>/mobile" {"new_mobile", "mobile_code", "country_code"}.
    bool updateMobile(const std::string& mobile, const std::string& smsCode, const std::string& countryCode,
                      plat::Error* error);
    /// PATCH "/organizations/<org_id>/users/<uid>/current_node" {"node_id"};
    /// an answered user record replaces the signed-in one and is returned.
    std::shared_ptr<UCUser> setCurrentNode(std::uint64_t nodeId, std::uint64_t orgId, plat::Error* error);
    /// PUT "/users/<uid>/password/actions/modify" with both passwords hashed;
    /// the answered token replaces the current one (clock, keychain). A blank
    /// password answers false without an error.
    bool updatePassword(const std::string& oldPassword, const std::string& newPassword, plat::Error* error);
    /// PATCH "/users/<uid>" {"nick_name"}; the record's nick name follows.
    bool updateNickName(const std::string& nickName, plat::Error* error);
    /// PATCH "/users/<uid>" with "org_exinfo" (the "org." fields, prefix
    /// removed) and "realm_exinfo" ("<realm>.<field>", left out without a
    /// realm); the updated record, or none. An empty dictionary, or one whose
    /// fields are all realm fields while the realm is empty, sends nothing and
    /// gives the missing-argument error.
    std::shared_ptr<UCUser> updateUserExInfo(const plat::Dictionary& fields, const std::string& realm,
                                             plat::Error* error);

    /// Installs (or with null removes) the current-user ability.
    static void injectCurrentUserAbility(std::shared_ptr<UCCurrentUserAbility> ability);
    static std::shared_ptr<UCCurrentUserAbility> injectedCurrentUserAbility();

private:
    std::shared_ptr<UCCurrentUserAbility> abilityFor(UCCurrentUserAbility::Method method) const;

    mutable std::mutex mutex_;
    std::shared_ptr<UCUser> user_;
    std::uint64_t uid_ = 0;
    std::shared_ptr<UCMacToken> token_;
    plat::Array roles_;
};
