#pragma once
// The store of avatar redirects: "Cache302.db" in the caches folder, table
// responses(url PRIMARY KEY, final_url, stored_at). The avatar loader writes
// the final address an avatar address was redirected to and, for one day,
// loads the final address directly.
//
// Thread safety: any thread; the connection serialises its statements.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/URLRequest.h"

class MUPSQLiteConnection;

class UCE302ResponseDatabase {
public:
    static constexpr double kLifetimeSeconds = 24 * 3600.0;
    static constexpr const char* kFileName = "Cache302.db";

    static UCE302ResponseDatabase& shareDatabase();

    /// Records that `url` was redirected to `finalURL` (now).
    void storeRedirect(const std::string& url, const std::string& finalURL);
    /// The final address recorded for `url` less than a day ago, or none.
    std::optional<std::string> finalURLForURL(const std::string& url);
    /// Deletes the stored redirect of the request's address; a missing one is
    /// no error.
    void removeCachedResponseForRequest(const plat::URLRequest& request);
    void removeCachedResponseForURL(const std::string& url);
    /// The file in use ("" when it cannot be opened).
    std::string databasePath();

private:
    std::shared_ptr<MUPSQLiteConnection> connection();
    std::mutex mutex_;
    std::shared_ptr<MUPSQLiteConnection> connection_;
};
