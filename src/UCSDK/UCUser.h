#pragma once
// A user of the user centre: id, account and nick names, role name,
// extension fields per realm and per organisation, the organisation node the
// user belongs to, and whether a mobile number is bound.
//
// JSON keys: "user_id", "user_name", "nick_name", "role_name",
// "nick_name_full", "nick_name_short", "realm_exinfo", "org_exinfo",
// "isbind_mobile". The organisation node is not mapped. Registered as
// "UCUser" with the class registry and the model mapper (registerClass).
//
// A record made from a list answer is thin; checkDetail() loads a realm's
// details once: from the injected user ability when one is installed, else
// from the user centre ("/users/${user_id}?realm=${realm}"), then the full
// organisation node ("/organizations/${org_id}/orgnodes/${node_id}"). A realm
// counts as loaded only once an organisation node is held, so a user without
// one is read again at the next call.
//
// Thread safety: every field and the detail loading are guarded by the
// record's recursive lock. checkDetail() (and what calls it) makes
// synchronous requests while holding it: call it off the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plat/Error.h"
#include "plat/ModelMapper.h"

namespace plat {
class Image;
}
class UCOrgNode;
class UCOrganization;

/// A replacement source of user records and nodes (in practice the
/// virtual-organisation manager).
class UCUserAbility {
public:
    virtual ~UCUserAbility() = default;
    virtual std::shared_ptr<class UCUser> getUserById(std::uint64_t uid, const std::string& realm,
                                                      plat::Error* error) = 0;
    virtual std::shared_ptr<UCOrgNode> getOrgNode(std::uint64_t orgId, std::uint64_t nodeId, bool usingCache,
                                                  plat::Error* error) = 0;
};

class UCUser : public plat::Model {
public:
    static void registerClass();
    /// A record mapped from a user JSON dictionary; null when it is not one.
    static std::shared_ptr<UCUser> userWithJSONDictionary(const plat::Value& json);

    std::string className() const override { return "UCUser"; }

    std::uint64_t uid() const;
    void setUid(std::uint64_t v);
    std::string userName() const;
    void setUserName(std::string v);
    std::string nickName() const;
    void setNickName(std::string v);
    std::string roleName() const;
    void setRoleName(std::string v);
    std::string nickNameFull() const;
    void setNickNameFull(std::string v);
    std::string nickNameShort() const;
    void setNickNameShort(std::string v);
    /// Extension fields by realm: each key the realm, a dot and the field name.
    plat::Value realmExInfo() const;
    void setRealmExInfo(plat::Value v);
    /// The user's organisation fields ("real_name", "org_id", "node_id", ...).
    plat::Value orgExInfo() const;
    void setOrgExInfo(plat::Value v);
    bool isBindMobile() const;
    void setIsBindMobile(bool v);
    std::shared_ptr<UCOrgNode> orgNode() const;
    void setOrgNode(std::shared_ptr<UCOrgNode> node);

    /// The mapped fields as JSON.
    plat::Value JSONDictionary() const;

    /// Loads the details of `realm` (none: no realm) once.
    void checkDetail(const std::optional<std::string>& realm);
    /// The fields of `realm` after checkDetail: none when there are no realm
    /// fields; with an empty realm every field unchanged; otherwise the fields
    /// whose key begins with the realm text, each occurrence of the realm and a
    /// "." removed from the key.
    std::optional<plat::Dictionary> getUserExInfo(const std::optional<std::string>& realm);
    /// getUserExInfo(realm) narrowed to `names` (those present) when given.
    plat::Dictionary getUserExInfo(const std::optional<std::vector<std::string>>& names,
                                   const std::optional<std::string>& realm);
    /// checkDetail() with no realm, then the node.
    std::shared_ptr<UCOrgNode> getOrgNode();
    /// The organisation of getOrgNode() (errors not reported); null without
    /// a node or when it cannot be read.
    std::shared_ptr<UCOrganization> getOrganization();
    /// The user's organisation: under the record's lock, fetched as
    /// getOrganization() does when none is held yet, then kept.
    std::shared_ptr<UCOrganization> organization();
    void setOrganization(std::shared_ptr<UCOrganization> organization);
    /// The organisation's synchronisation (organization()): its
    /// triggerSynchronize, isFirstIncrementFinished and isSynchronize (false
    /// without an organisation). triggerOriganizationSynchronize returns at
    /// once; the organisation is read and synchronised on a background queue.
    void triggerOriganizationSynchronize();
    bool isOrganizationFirstIncrementFinished();
    bool isSynchronize();

    /// The user's node in organisation `orgId`
    /// ("/organizations/${org_id}/users/${user_id}/orgnode").
    std::shared_ptr<UCOrgNode> getUserOrgNode(std::uint64_t orgId, plat::Error* error);

    /// The avatar address of the record's user on the content-delivery base
    /// (UCManager::getAvatarWithUid); the empty text when there is none.
    std::string getAvatarWithRealm(const std::optional<std::string>& realm, std::int64_t size) const;
    /// Encodes `image` as JPEG at quality 1.0 and uploads it as the user's
    /// avatar (UCManager::uploadAvatar); the upload's answer.
    bool setAvatar(const std::shared_ptr<plat::Image>& image, const std::optional<std::string>& realm,
                   plat::Error* error) const;

    // Older searches ------------------------------------------------------------

    /// Users by extension fields in a scope ("realm" or "org"): names, values
    /// and operators of equal length make "query_propertys" (otherwise the
    /// missing-argument error); see UCManager::searchUser.
    static std::optional<std::vector<std::shared_ptr<UCUser>>> searchUsersByScopeType(
        const std::string& scopeType, const std::string& scopeValue, const std::vector<std::string>& propertyNames,
        const std::vector<plat::Value>& propertyValues, const std::vector<std::string>& operators,
        const std::string& orderProperty, const std::string& orderType, std::int64_t size, std::int64_t pageNum,
        plat::Error* error);
    /// searchUsersByScopeType with "realm" and `realm`; "asc" or "desc".
    static std::optional<std::vector<std::shared_ptr<UCUser>>> searchUsersByRealm(
        const std::string& realm, const std::vector<std::string>& propertyNames,
        const std::vector<plat::Value>& propertyValues, const std::vector<std::string>& operators,
        const std::string& orderProperty, bool isAscending, std::int64_t size, std::int64_t pageNum,
        plat::Error* error);
    /// searchUsersByScopeType with "org" and the organisation id.
    static std::optional<std::vector<std::shared_ptr<UCUser>>> searchUsersByOrgId(
        std::uint64_t orgId, const std::vector<std::string>& propertyNames,
        const std::vector<plat::Value>& propertyValues, const std::vector<std::string>& operators,
        const std::string& orderProperty, bool isAscending, std::int64_t size, std::int64_t pageNum,
        plat::Error* error);

    /// Installs (or with null removes) the user ability for every record.
    static void injectAbility(std::shared_ptr<UCUserAbility> ability);
    static std::shared_ptr<UCUserAbility> injectedAbility();

    /// Users by ids in one request ("/users/actions/query?realm=${realm}", a
    /// JSON array of {"user_id"}); none without a request for an empty list.
    static std::optional<std::vector<std::shared_ptr<UCUser>>> getUsersByUserIds(
        const std::vector<std::uint64_t>& ids, const std::optional<std::string>& realm, plat::Error* error);

    /// The conversion of a list of user JSON: dictionaries are mapped with
    /// their "org__"/"org." keys folded into orgExInfo and their "x.y"/"x__y"
    /// keys into realmExInfo; UCUser objects are kept; any other element makes
    /// the whole answer none.
    static std::optional<std::vector<std::shared_ptr<UCUser>>> getUsersFromJsonDictionaryArray(const plat::Value& list);
    static std::optional<std::vector<std::shared_ptr<UCUser>>> vorg_getUsersFromJsonDictionaryArray(
        const plat::Value& list) {
        return getUsersFromJsonDictionaryArray(list);
    }

private:
    mutable std::recursive_mutex mutex_;
    std::uint64_t uid_ = 0;
    std::string userName_;
    std::string nickName_;
    std::string roleName_;
    std::string nickNameFull_;
    std::string nickNameShort_;
    plat::Value realmExInfo_;
    plat::Value orgExInfo_;
    bool isBindMobile_ = false;
    std::shared_ptr<UCOrgNode> orgNode_;
    std::shared_ptr<UCOrganization> organization_;
    std::set<std::string> loadedRealms_;
};
