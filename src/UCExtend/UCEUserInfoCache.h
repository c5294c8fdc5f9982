#pragma once
// The shared cache of users' display information (namespace "default"):
// memory, then a store on the device that belongs to the signed-in user,
// then the user centre (UCManager::getUserByID, no realm, read afresh).
//
// Memory: guarded by a short lock that is never held across a request, so
// userInfoFromMemoryWithUid never waits for a fetch. The synchronous look-up
// answers from memory only when it is called on the main thread (it starts a
// fetch there and never waits on it); on any other thread it waits for the
// disk or the user centre.
//
// Disk: "UCEUserInfoCache.db" in the signed-in user's sandbox (component
// "com.qj.uc", the user id as the user's name); table users(uid, json,
// fetched_at). Without a signed-in user nothing is kept on the device. The
// next account opens its own file and never reads the previous one's.
//
// Network: concurrent look-ups of one uid share one fetch. A look-up refused
// with "UC/ACCOUNT_NOT_EXIST" or "UC/USER_NOT_EXIST" records the id as
// absent: later look-ups answer none with that error at once. A failed
// look-up never removes a record already held.
//
// Every sign-in and sign-out (UCManager::sessionGeneration) drops the memory
// and the absent ids and switches the store to the new user.
//
// Completions: at once (before the call returns) from memory and for absent
// ids; otherwise later on the main queue, with (user or none, source, error).
//
// Thread safety: every member may be called from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plat/Error.h"

class UCUser;

class UCEUserInfoCache {
public:
    /// Where an answer came from (0: nowhere).
    enum Source : std::int64_t { kSourceNone = 0, kSourceMemory = 1, kSourceDisk = 2, kSourceNetwork = 3 };
    using Completion = std::function<void(const std::shared_ptr<UCUser>& user, std::int64_t source,
                                          const std::optional<plat::Error>& error)>;

    static std::shared_ptr<UCEUserInfoCache> sharedUserInfoCache();
    explicit UCEUserInfoCache(std::string name);
    ~UCEUserInfoCache();
    const std::string& name() const;

    /// The record held in memory, or none; never blocks.
    std::shared_ptr<UCUser> userInfoFromMemoryWithUid(std::uint64_t uid);
    /// Memory, disk, then the user centre, waiting for the answer; on the main
    /// thread memory only (a fetch is started for later). None with the error
    /// (the missing-argument error for uid 0).
    std::shared_ptr<UCUser> userInfoSyncWithUid(std::uint64_t uid, plat::Error* error);
    /// Memory at once, else disk or the user centre later on the main queue.
    void userInfoWithUid(std::uint64_t uid, Completion complete);
    /// Reads the user centre (sharing a running fetch of the uid), keeps the
    /// answer and calls back on the main queue (source 3).
    void userInfoFromNetworkWithUid(std::uint64_t uid, Completion complete);
    /// Keeps `user` under `uid` in memory and on disk; none removes it; uid 0
    /// does nothing.
    void updateUserInfo(const std::shared_ptr<UCUser>& user, std::uint64_t uid);

    /// Drops the memory level (the device store stays).
    void clearMemory();
    /// The device store's path for the signed-in user ("" without one).
    std::string storePath();
    /// Forgets everything in memory and closes the store (a fresh process).
    void resetForTesting();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};
