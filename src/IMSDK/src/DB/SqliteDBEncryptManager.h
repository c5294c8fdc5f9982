#pragma once
// The encryption convention of the per-user databases: a file counts as
// enciphered when a plain connection cannot create the probe table
// "testencrypto" in it; such a file is opened with the key statement as the
// first statement of its connection. The key is the setting "database_key"
// of im_settings.json and is never logged.
//
// With an SQLite build without page encryption the key statement is accepted
// and ignored, every file stays plain and the conversion answers NO.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "plat/Error.h"

/// A database queue that applies the key when its file fails the probe.
class QJEncryptoDatabaseQueue : public MUPSQLiteQueue {
public:
    using MUPSQLiteQueue::MUPSQLiteQueue;
    /// Null when the file cannot be opened.
    static std::shared_ptr<QJEncryptoDatabaseQueue> databaseQueueWithPath(const std::string& path);
};

class SqliteDBEncryptManager {
public:
    static constexpr const char* kErrorDomain = "SqliteDBEncryptManager.domain";

    /// The key of the settings ("" when none is set).
    static std::string databaseKey();
    /// Runs "pragma key = '<key>';" on the connection; NO without key or
    /// connection or when SQLite refuses it.
    static bool pragmaKey(const std::string& key, MUPSQLiteConnection* database);
    /// YES when the file behind the connection cannot be used without a key.
    static bool databaseEncryptedAlreadyWithDatabase(MUPSQLiteConnection* database, std::optional<plat::Error>* error);
    static bool databaseEncryptedAlreadyWithPath(const std::string& path, std::optional<plat::Error>* error);
    /// Replaces the plain file by an enciphered copy; the plain file stays
    /// usable on every failure.
    static bool encryptExistDatabase(const std::string& path, const std::string& key);
    /// "<dir>/<name>_encrypte[.<ext>]".
    static std::string encryptedDatabaseTemporaryPath(const std::string& path);
    static bool cleanEncryptedDatabaseTemporaryPath(const std::string& path);
    /// Per-user flags in the user defaults under "UserDatabaseEncryptedKey".
    static std::optional<plat::Dictionary> dictionaryFromUserDaults();
    static void writeUserDatabaseEncrypted(bool encrypted, std::uint64_t userUid);
    static bool userDatabaseEncryptedAlready(std::uint64_t userUid);
};
