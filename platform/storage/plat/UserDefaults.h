#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Error.h"
#include "plat/Value.h"

namespace plat {

/// Persistent settings of one suite, kept as an XML property list in
/// `<home>/Library/Preferences/<suite>.plist` (a suite name that is not a safe
/// file name is stored under "suite-<hash>.plist").
///
/// Every change is written through to the file at once (atomically), so a
/// process started later reads it. Objects of the same suite in one process
/// share their values; `synchronize()` re-reads the file when another process
/// changed it. Values are property-list values: bool, integer, double,
/// string, data, date, and arrays and dictionaries of them.
///
/// Lookups answer the suite's value, else the registered default, else Nil.
///
/// Thread safe. Observers are called after the change is stored, on the
/// thread that made it, without any lock of this class held; then
/// kUserDefaultsDidChangeNotification is posted to the default centre.
class UserDefaults {
public:
    /// The application's own suite (named by the main bundle's identifier,
    /// else the program name), made once per home.
    static std::shared_ptr<UserDefaults> standard();
    /// Forgets the standard object and the shared suite values, so that the
    /// next use reads the files of the current home (for tests).
    static void resetForTesting();

    explicit UserDefaults(std::string suiteName);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& suiteName() const { return suiteName_; }
    /// The property-list file of the suite.
    const std::string& filePath() const;

    Value objectForKey(std::string_view key) const;
    std::string stringForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    Data dataForKey(std::string_view key) const;
    Array arrayForKey(std::string_view key) const;
    Dictionary dictionaryForKey(std::string_view key) const;

    /// Stores a value (Nil removes the key) and writes the file. A value that
    /// is not a property-list value (null, an object) is refused; a failed
    /// write keeps the value in memory and answers the error.
    Result<void> setObject(const Value& value, std::string_view key);
    Result<void> setString(std::string_view value, std::string_view key);
    Result<void> setInteger(std::int64_t value, std::string_view key);
    Result<void> setDouble(double value, std::string_view key);
    Result<void> setBool(bool value, std::string_view key);
    Result<void> removeObjectForKey(std::string_view key);

    /// Defaults answered for keys the suite does not hold; never written.
    void registerDefaults(const Dictionary& defaults);

    /// The registered defaults overlaid with the suite's values.
    Dictionary dictionaryRepresentation() const;

    /// Writes what is in memory when the file is missing, and reads the file
    /// again when another process changed it since this process last read or
    /// wrote it.
    Result<void> synchronize();

    using Observer = std::function<void(const std::string& key, const Value& newValue)>;
    /// Calls `observer` after each change of a key of this suite (made through
    /// any object of the suite in this process); answers a token for removal.
    /// Observers added through this object end with it.
    int addObserver(Observer observer);
    void removeObserver(int token);

private:
    struct Store;

    std::string suiteName_;
    std::shared_ptr<Store> store_;
    mutable std::mutex mutex_;  // guards registered_ and observerTokens_
    Dictionary registered_;
    std::vector<int> observerTokens_;
};

}  // namespace plat
