#pragma once
// An organisation of the user centre: its id, names and extension fields,
// and the queries on its tree. Each list query is answered, in this order,
// by the injected organisation ability (the virtual organisation) when the
// query is one it offers, by the incremental organisation cache when that
// is usable (canUseIncrementDao), or by the user centre's server; lists end
// sorted by the matching sort descriptors when set.
//
// JSON keys: "org_id", "org_name", "org_full_name", "org_exinfo".
// Registered as "UCOrganization" (registerClass, idempotent).
//
// Incremental synchronisation (triggerSynchronize) fills the node cache and
// the user cache of the signed-in member, then, at most once a day unless a
// tick changed or the totals table is missing, recomputes per node the
// number of users in it and below it (UCOrganizationUserTotals). The walk
// visits each node once per run, so rows that form a cycle end it.
//
// Cache searches bind the key to the statement (TDWCacheCondition): quotes
// and "%"/"_" in it match only themselves.
//
// Every organisation object of one organisation shares, for the signed-in
// member, one synchronisation state (the flags and the incremental caches):
// while any of them synchronises, every other one goes to the server rather
// than read a half-merged cache, and a second run returns at once. Cache
// searches look only at the rows of this organisation's URL.
//
// Thread safety: every query blocks its caller (call it off the main
// thread); fields are guarded by the object's lock; the synchronisation
// flags are atomic and read by queries on other threads, which go to the
// server while a synchronisation runs. One synchronisation of an
// organisation runs at a time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationUtils/MUPSortDescriptor.h"
#include "TDWDataLayer/TDWCacheCondition.h"
#include "UCSDK/UCOrgNodeAbility.h"
#include "plat/Error.h"
#include "plat/ModelMapper.h"

class TDWCacheDao;
class TDWIncrementCacheDao;
struct UCOrganizationSyncState;
class TDWListDataRetrieveListener;

class UCOrganization : public plat::Model {
public:
    static void registerClass();
    /// An organisation mapped from its JSON; null when not a dictionary.
    static std::shared_ptr<UCOrganization> organizationWithJSONDictionary(const plat::Value& json);
    /// The organisations of a JSON list (non-dictionaries skipped).
    static std::vector<std::shared_ptr<UCOrganization>> organizationsWithJSONArray(const plat::Value& list);

    std::string className() const override { return "UCOrganization"; }

    // Fields ----------------------------------------------------------------------
    std::uint64_t orgId() const;
    void setOrgId(std::uint64_t v);
    std::string orgName() const;
    void setOrgName(std::string v);
    std::string orgFullName() const;
    void setOrgFullName(std::string v);
    plat::Value orgExinfo() const;
    void setOrgExinfo(plat::Value v);
    bool enableIncrementUpdate() const { return enableIncrementUpdate_.load(); }
    void setEnableIncrementUpdate(bool v) { enableIncrementUpdate_ = v; }
    std::vector<MUPSortDescriptor> nodeSortDescriptors() const;
    void setNodeSortDescriptors(std::vector<MUPSortDescriptor> v);
    std::vector<MUPSortDescriptor> userSortDescriptors() const;
    void setUserSortDescriptors(std::vector<MUPSortDescriptor> v);
    std::shared_ptr<TDWListDataRetrieveListener> listDataListener() const;
    std::shared_ptr<TDWCacheDao> listDao() const;
    /// Whether a synchronisation of this organisation for the signed-in member
    /// runs now, started by this object or by any other of the same
    /// organisation (they share the state).
    bool isSynchronize() const;
    bool isFirstIncrementFinishedStore() const;

    // List queries (size -1 with page 0: the whole list) ------------------------------
    /// The top nodes (parent 0).
    std::optional<UCOrgNodeList> getSubOrgNodesWithSize(std::int64_t size, std::int64_t pageNum, plat::Error* error);
    /// The users outside any node (node 0).
    std::optional<UCUserList> getUserWithSize(std::int64_t size, std::int64_t pageNum, plat::Error* error);
    /// Every user of the organisation.
    std::optional<UCUserList> getAllUserWithSize(std::int64_t size, std::int64_t pageNum, plat::Error* error);
    /// The users whose nick names, user name, user code or real names contain
    /// the trimmed key; an empty key matches all.
    std::optional<UCUserList> searchUsersWithKey(const std::optional<std::string>& key, std::int64_t size,
                                                 std::int64_t pageNum, plat::Error* error);
    /// Nodes whose name matches the key (server only).
    std::optional<UCOrgNodeList> searchOrgNodesWithKey(const std::optional<std::string>& key, std::int64_t size,
                                                       std::int64_t pageNum, plat::Error* error);
    /// Every node of the organisation, one page (server only).
    std::optional<UCOrgNodeList> getOrganizationNextOrgNodeWith(std::int64_t size, std::int64_t pageNum,
                                                                plat::Error* error);

    // Counts (server only; -1 on failure, logged at error level) ------------------------
    std::int64_t getOrganizationAllNodesCount();
    std::int64_t getOrganizationAllUsersCount();

    // Listener-based reads (always forced to the server) ------------------------------------
    void retrieveOrgListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener,
                                         bool isForceRequest);
    void retrieveUserListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener,
                                          bool isForceRequest);
    /// The page after the last listener read of the same object kind.
    void nextPageOrgListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener);
    void nextPageUserListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener);
    /// Passes the flag to UCDaoFactory::incrementStatus.
    static void setLocal(bool local);

    // Incremental synchronisation --------------------------------------------------------------
    bool canUseIncrementDao();
    bool isFirstIncrementFinished();
    /// Runs the synchronisation to its end (blocks); returns at once while one
    /// runs or when the user centre allows no increments.
    void triggerSynchronize();
    /// Whether the totals were last computed today (device time zone); records
    /// today when not.
    static bool isLastUpdatedToday();
    void calculateUsersSum();
    /// The total of users in the node and below it, written to the totals table.
    std::int64_t calculateUsersWithNodeID(double nodeId, double parentId);
    static bool writeDataWithNodeID(double nodeId, double parentId, std::int64_t userCount);
    /// "_member_id = <signed-in uid>".
    static TDWCacheCondition memberIDCondition();

    /// The incremental caches this organisation synchronises (shared by the
    /// organisation objects of one organisation and member).
    std::shared_ptr<TDWIncrementCacheDao> nodeIncrementDao();
    std::shared_ptr<TDWIncrementCacheDao> userIncrementDao();
    /// How many times this object walked the tree to recompute the totals.
    std::int64_t totalsWalkCount() const { return totalsWalkCount_.load(); }

    // Class operations ---------------------------------------------------------------------------
    /// POST "/organizations/actions/query" {"org_name"}: the answer's "org_id",
    /// 0 with the error on failure.
    static std::uint64_t getOrgIDWithName(const std::string& name, plat::Error* error);
    /// Installs the organisation ability once; a null object does nothing, one
    /// that is no UCOrgNodeAbility and any later one are refused (logged).
    static void injectOrganization(const std::shared_ptr<plat::Object>& ability);
    static std::shared_ptr<UCOrgNodeAbility> injectedAbility();
    /// Forgets the injected ability (tests only).
    static void resetInjectionForTesting();

    /// Sorts `objects` by `descriptors` (stable; KVC keys of the objects).
    template <class T>
    static void sortObjects(std::vector<std::shared_ptr<T>>& objects,
                            const std::vector<MUPSortDescriptor>& descriptors);

    static constexpr const char* kLastUpdatedTimeKey = "UCSDK_IncrementOrganization_LastUpdatedTime";
    static constexpr std::int64_t kTreeReadSize = 65535;

private:
    plat::Value orgParams() const;
    std::optional<UCOrgNodeList> nodesFromServer(const std::shared_ptr<TDWCacheDao>& dao, const plat::Value& params,
                                                 plat::Error* error);
    std::optional<UCUserList> usersFromServer(const std::shared_ptr<TDWCacheDao>& dao, const plat::Value& params,
                                              plat::Error* error);
    std::optional<UCUserList> usersFromCache(const TDWCacheCondition& condition, std::int64_t page, std::int64_t size);
    UCOrgNodeList orgNodesWithJSONArray(const plat::Value& rows);
    std::optional<UCOrgNodeList> sortedNodes(std::optional<UCOrgNodeList> nodes) const;
    std::optional<UCUserList> sortedUsers(std::optional<UCUserList> users) const;
    std::int64_t countOf(const std::shared_ptr<TDWCacheDao>& dao, const char* field);
    std::int64_t calculateUsers(double nodeId, double parentId, std::vector<std::int64_t>& visited);
    /// The synchronisation state of this organisation for the signed-in member.
    std::shared_ptr<UCOrganizationSyncState> syncState() const;
    /// The cache bound to this organisation's URL, so that a search never sees
    /// the rows of another organisation of the member.
    std::shared_ptr<TDWIncrementCacheDao> searchable(std::shared_ptr<TDWIncrementCacheDao> cache) const;
    void setListDao(std::shared_ptr<TDWCacheDao> dao, std::shared_ptr<TDWListDataRetrieveListener> listener);
    /// The object of the last listener read when it is of the same kind as
    /// `made` (so a next page follows it), else `made`.
    std::shared_ptr<TDWCacheDao> listDaoLike(std::shared_ptr<TDWCacheDao> made) const;

    mutable std::mutex mutex_;
    std::uint64_t orgId_ = 0;
    std::string orgName_;
    std::string orgFullName_;
    plat::Value orgExinfo_;
    std::vector<MUPSortDescriptor> nodeSortDescriptors_;
    std::vector<MUPSortDescriptor> userSortDescriptors_;
    std::shared_ptr<TDWListDataRetrieveListener> listDataListener_;
    std::shared_ptr<TDWCacheDao> listDao_;
    mutable std::shared_ptr<UCOrganizationSyncState> syncState_;
    mutable std::pair<std::string, std::uint64_t> syncStateKey_;

    std::atomic<bool> enableIncrementUpdate_{false};
    std::atomic<std::int64_t> totalsWalkCount_{0};
};
