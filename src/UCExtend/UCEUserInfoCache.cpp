#include "UCExtend/UCEUserInfoCache.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPSQLiteConnection.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCUser.h"
#include "WFMKit/WFMSandbox.h"
#include "plat/Date.h"
#include "plat/DispatchQueue.h"
#include "plat/Json.h"
#include "plat/MainThread.h"

namespace {

constexpr const char* kStoreComponent = "com.qj.uc";
constexpr const char* kStoreFile = "UCEUserInfoCache.db";

bool isAbsentCode(const plat::Error& error) {
    const std::string code = tdw_errorCode(error);
    return code == "UC/ACCOUNT_NOT_EXIST" || code == "UC/USER_NOT_EXIST";
}

}  // namespace

struct UCEUserInfoCache::Impl : std::enable_shared_from_this<Impl> {
    /// One running look-up of a uid: its callers wait for one answer.
    struct Fetch {
        bool networkOnly = false;
        std::vector<Completion> onMain;  // delivered on the main queue
        std::vector<Completion> direct;  // delivered on the fetching thread (synchronous callers)
    };

    std::string name;
    std::mutex mutex;  // guards everything below; never held across a request or a file read
    std::uint64_t generation = 0;
    std::map<std::uint64_t, std::shared_ptr<UCUser>> memory;
    std::map<std::uint64_t, plat::Error> absent;
    std::map<std::uint64_t, std::shared_ptr<Fetch>> fetches;
    std::shared_ptr<MUPSQLiteConnection> store;
    std::uint64_t storeUid = 0;
    bool storeOpened = false;

    /// Drops the state of an earlier session. Caller holds `mutex`.
    void syncSessionLocked() {
        const std::uint64_t now = UCManager::sessionGeneration();
        if (now == generation) return;
        generation = now;
        memory.clear();
        absent.clear();
        store.reset();
        storeOpened = false;
        storeUid = 0;
    }

    /// The signed-in user's store (opened on first use). Caller holds `mutex`.
    std::shared_ptr<MUPSQLiteConnection> storeLocked() {
        syncSessionLocked();
        if (storeOpened) return store;
        storeOpened = true;
        auto current = UCManager::getCurrentUser();
        if (!current || current->uid() == 0) return nullptr;
        auto sandbox = WFMSandbox::sandboxWithComponentId(kStoreComponent, std::to_string(current->uid()));
        auto folder = sandbox->dataPath();
        if (!folder) return nullptr;
        auto opened = MUPSQLiteConnection::open(*folder + "/" + kStoreFile);
        if (!opened) {
            MUPLogError("user information store not opened: %@", opened.error().localizedDescription());
            return nullptr;
        }
        auto connection = opened.value();
        auto made = connection->executeStatements(
            "CREATE TABLE IF NOT EXISTS users (uid INTEGER PRIMARY KEY, json TEXT NOT NULL, fetched_at REAL NOT NULL)");
        if (!made) {
            MUPLogError("user information store not prepared: %@", made.error().localizedDescription());
            return nullptr;
        }
        store = connection;
        storeUid = current->uid();
        return store;
    }

    std::shared_ptr<UCUser> readDisk(const std::shared_ptr<MUPSQLiteConnection>& db, std::uint64_t uid) {
        if (!db) return nullptr;
        auto text = db->scalar("SELECT json FROM users WHERE uid = ?", {plat::Value(static_cast<std::int64_t>(uid))});
        if (!text || !text.value().isString()) return nullptr;
        auto json = plat::Json::parse(text.value().asString());
        if (!json) return nullptr;
        return UCUser::userWithJSONDictionary(json.value());
    }

    void writeDisk(const std::shared_ptr<MUPSQLiteConnection>& db, std::uint64_t uid,
                   const std::shared_ptr<UCUser>& user) {
        if (!db) return;
        plat::Status done;
        if (user) {
            auto json = plat::Json::write(user->JSONDictionary());
            if (!json) return;
            done = db->executeUpdate("INSERT OR REPLACE INTO users (uid, json, fetched_at) VALUES (?, ?, ?)",
                                     {plat::Value(static_cast<std::int64_t>(uid)), plat::Value(json.value()),
                                      plat::Value(plat::Date::now().timeIntervalSince1970())});
        } else {
            done = db->executeUpdate("DELETE FROM users WHERE uid = ?", {plat::Value(static_cast<std::int64_t>(uid))});
        }
        if (!done) MUPLogError("user information not stored: %@", done.error().localizedDescription());
    }

    /// Joins or starts the look-up of `uid`. `networkOnly` skips the disk.
    void start(std::uint64_t uid, bool networkOnly, Completion complete, bool direct) {
        bool begin = false;
        {
            std::lock_guard lock(mutex);
            syncSessionLocked();
            auto& fetch = fetches[uid];
            if (!fetch || (networkOnly && !fetch->networkOnly)) {
                // A disk-first look-up that is running may answer from the device:
                // a network read asked for now runs on its own.
                if (fetch && networkOnly) {
                    auto own = std::make_shared<Fetch>();
                    own->networkOnly = true;
                    (direct ? own->direct : own->onMain).push_back(std::move(complete));
                    runDetached(uid, own);
                    return;
                }
                fetch = std::make_shared<Fetch>();
                fetch->networkOnly = networkOnly;
                begin = true;
            }
            (direct ? fetch->direct : fetch->onMain).push_back(std::move(complete));
        }
        if (!begin) return;
        auto self = shared_from_this();
        plat::DispatchQueue::global()->async([self, uid, networkOnly] { self->run(uid, networkOnly, nullptr); });
    }

    void runDetached(std::uint64_t uid, std::shared_ptr<Fetch> own) {
        auto self = shared_from_this();
        plat::DispatchQueue::global()->async([self, uid, own] { self->run(uid, true, own); });
    }

    /// The look-up itself, off the main thread. `own` is a fetch not shared
    /// through `fetches`.
    void run(std::uint64_t uid, bool networkOnly, std::shared_ptr<Fetch> own) {
        std::uint64_t startedIn = 0;
        std::shared_ptr<MUPSQLiteConnection> db;
        {
            std::lock_guard lock(mutex);
            db = storeLocked();
            startedIn = generation;
        }
        if (!networkOnly) {
            if (auto user = readDisk(db, uid)) {
                {
                    std::lock_guard lock(mutex);
                    if (generation == startedIn) memory[uid] = user;
                }
                finish(uid, own, user, kSourceDisk, std::nullopt);
                return;
            }
        }
        plat::Error failure;
        auto user = UCManager::getUserByID(uid, std::nullopt, false, &failure);
        if (!user) {
            if (failure.domain().empty()) UCSetRequireArgumentError(&failure);
            std::lock_guard lock(mutex);
            if (generation == startedIn && isAbsentCode(failure)) absent[uid] = failure;
        } else {
            bool keep = false;
            {
                std::lock_guard lock(mutex);
                keep = generation == startedIn;
                if (keep) {
                    memory[uid] = user;
                    absent.erase(uid);
                }
            }
            if (keep) writeDisk(db, uid, user);
        }
        finish(uid, own, user, kSourceNetwork, user ? std::nullopt : std::optional<plat::Error>(failure));
    }

    void finish(std::uint64_t uid, const std::shared_ptr<Fetch>& own, const std::shared_ptr<UCUser>& user,
                std::int64_t source, const std::optional<plat::Error>& error) {
        std::shared_ptr<Fetch> done = own;
        if (!done) {
            std::lock_guard lock(mutex);
            auto found = fetches.find(uid);
            if (found == fetches.end()) return;
            done = found->second;
            fetches.erase(found);
        }
        for (auto& complete : done->direct) complete(user, source, error);
        if (done->onMain.empty()) return;
        plat::DispatchQueue::main()->async([callbacks = std::move(done->onMain), user, source, error] {
            for (const auto& complete : callbacks) complete(user, source, error);
        });
    }
};

std::shared_ptr<UCEUserInfoCache> UCEUserInfoCache::sharedUserInfoCache() {
    static const auto shared = std::make_shared<UCEUserInfoCache>("default");
    return shared;
}

UCEUserInfoCache::UCEUserInfoCache(std::string name) : impl_(std::make_shared<Impl>()) {
    impl_->name = std::move(name);
    impl_->generation = UCManager::sessionGeneration();
}

UCEUserInfoCache::~UCEUserInfoCache() = default;

const std::string& UCEUserInfoCache::name() const { return impl_->name; }

std::shared_ptr<UCUser> UCEUserInfoCache::userInfoFromMemoryWithUid(std::uint64_t uid) {
    std::lock_guard lock(impl_->mutex);
    impl_->syncSessionLocked();
    auto found = impl_->memory.find(uid);
    return found == impl_->memory.end() ? nullptr : found->second;
}

std::shared_ptr<UCUser> UCEUserInfoCache::userInfoSyncWithUid(std::uint64_t uid, plat::Error* error) {
    if (uid == 0) {
        UCSetRequireArgumentError(error);
        return nullptr;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->syncSessionLocked();
        if (auto found = impl_->memory.find(uid); found != impl_->memory.end()) return found->second;
        if (auto gone = impl_->absent.find(uid); gone != impl_->absent.end()) {
            if (error) *error = gone->second;
            return nullptr;
        }
    }
    if (plat::isMainThread()) {
        // Waiting here would stall the run loop that delivers the answers: start
        // the look-up so a later call finds the record in memory.
        impl_->start(
            uid, false, [](const std::shared_ptr<UCUser>&, std::int64_t, const std::optional<plat::Error>&) {}, false);
        return nullptr;
    }
    std::mutex waitMutex;
    std::condition_variable answered;
    bool done = false;
    std::shared_ptr<UCUser> answer;
    std::optional<plat::Error> failure;
    impl_->start(
        uid, false,
        [&](const std::shared_ptr<UCUser>& user, std::int64_t, const std::optional<plat::Error>& err) {
            std::lock_guard lock(waitMutex);
            answer = user;
            failure = err;
            done = true;
            answered.notify_all();
        },
        true);
    std::unique_lock lock(waitMutex);
    answered.wait(lock, [&] { return done; });
    if (!answer && failure && error) *error = *failure;
    return answer;
}

void UCEUserInfoCache::userInfoWithUid(std::uint64_t uid, Completion complete) {
    if (!complete) complete = [](const std::shared_ptr<UCUser>&, std::int64_t, const std::optional<plat::Error>&) {};
    if (uid == 0) {
        plat::Error error;
        UCSetRequireArgumentError(&error);
        complete(nullptr, kSourceNone, error);
        return;
    }
    std::shared_ptr<UCUser> held;
    std::optional<plat::Error> gone;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->syncSessionLocked();
        if (auto found = impl_->memory.find(uid); found != impl_->memory.end())
            held = found->second;
        else if (auto missing = impl_->absent.find(uid); missing != impl_->absent.end())
            gone = missing->second;
    }
    if (held) return complete(held, kSourceMemory, std::nullopt);
    if (gone) return complete(nullptr, kSourceNone, gone);
    impl_->start(uid, false, std::move(complete), false);
}

void UCEUserInfoCache::userInfoFromNetworkWithUid(std::uint64_t uid, Completion complete) {
    if (!complete) complete = [](const std::shared_ptr<UCUser>&, std::int64_t, const std::optional<plat::Error>&) {};
    if (uid == 0) {
        plat::Error error;
        UCSetRequireArgumentError(&error);
        plat::DispatchQueue::main()->async([complete, error] { complete(nullptr, kSourceNone, error); });
        return;
    }
    impl_->start(uid, true, std::move(complete), false);
}

void UCEUserInfoCache::updateUserInfo(const std::shared_ptr<UCUser>& user, std::uint64_t uid) {
    if (uid == 0) return;
    std::shared_ptr<MUPSQLiteConnection> db;
    {
        std::lock_guard lock(impl_->mutex);
        db = impl_->storeLocked();
        if (user) {
            impl_->memory[uid] = user;
            impl_->absent.erase(uid);
        } else {
            impl_->memory.erase(uid);
        }
    }
    auto impl = impl_;
    plat::DispatchQueue::global()->async([impl, db, uid, user] { impl->writeDisk(db, uid, user); });
}

void UCEUserInfoCache::clearMemory() {
    std::lock_guard lock(impl_->mutex);
    impl_->memory.clear();
}

std::string UCEUserInfoCache::storePath() {
    std::lock_guard lock(impl_->mutex);
    auto db = impl_->storeLocked();
    return db ? db->path() : std::string();
}

void UCEUserInfoCache::resetForTesting() {
    std::lock_guard lock(impl_->mutex);
    impl_->memory.clear();
    impl_->absent.clear();
    impl_->store.reset();
    impl_->storeOpened = false;
    impl_->storeUid = 0;
    impl_->generation = UCManager::sessionGeneration();
}
