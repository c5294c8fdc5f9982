#include "UCExtend/UCE302ResponseDatabase.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPSQLiteConnection.h"
#include "plat/Date.h"
#include "plat/Sandbox.h"

UCE302ResponseDatabase& UCE302ResponseDatabase::shareDatabase() {
    static UCE302ResponseDatabase shared;
    return shared;
}

std::shared_ptr<MUPSQLiteConnection> UCE302ResponseDatabase::connection() {
    const std::string path = plat::Sandbox::cachesDirectory() + "/" + kFileName;
    std::lock_guard lock(mutex_);
    // The caches folder follows the sandbox home.
    if (connection_ && connection_->path() == path) return connection_;
    connection_.reset();
    auto opened = MUPSQLiteConnection::open(path);
    if (!opened) {
        MUPLogError("redirect store not opened: %@", opened.error().localizedDescription());
        return nullptr;
    }
    auto made = opened.value()->executeStatements(
        "CREATE TABLE IF NOT EXISTS responses (url TEXT PRIMARY KEY, final_url TEXT NOT NULL, stored_at REAL NOT "
        "NULL)");
    if (!made) {
        MUPLogError("redirect store not prepared: %@", made.error().localizedDescription());
        return nullptr;
    }
    connection_ = opened.value();
    return connection_;
}

void UCE302ResponseDatabase::storeRedirect(const std::string& url, const std::string& finalURL) {
    auto db = connection();
    if (!db || url.empty() || finalURL.empty() || url == finalURL) return;
    auto done = db->executeUpdate(
        "INSERT OR REPLACE INTO responses (url, final_url, stored_at) VALUES (?, ?, ?)",
        {plat::Value(url), plat::Value(finalURL), plat::Value(plat::Date::now().timeIntervalSince1970())});
    if (!done) MUPLogError("redirect not stored: %@", done.error().localizedDescription());
}

std::optional<std::string> UCE302ResponseDatabase::finalURLForURL(const std::string& url) {
    auto db = connection();
    if (!db) return std::nullopt;
    const double oldest = plat::Date::now().timeIntervalSince1970() - kLifetimeSeconds;
    auto found = db->scalar("SELECT final_url FROM responses WHERE url = ? AND stored_at > ?",
                            {plat::Value(url), plat::Value(oldest)});
    if (!found || !found.value().isString()) return std::nullopt;
    return found.value().asString();
}

void UCE302ResponseDatabase::removeCachedResponseForRequest(const plat::URLRequest& request) {
    removeCachedResponseForURL(request.url());
}

void UCE302ResponseDatabase::removeCachedResponseForURL(const std::string& url) {
    auto db = connection();
    if (!db) return;
    if (auto done = db->executeUpdate("DELETE FROM responses WHERE url = ?", {plat::Value(url)}); !done) {
        MUPLogError("redirect not removed: %@", done.error().localizedDescription());
    }
}

std::string UCE302ResponseDatabase::databasePath() {
    auto db = connection();
    return db ? db->path() : std::string();
}
