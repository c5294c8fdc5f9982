#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Data.h"
#include "plat/Error.h"

namespace plat {

/// What a key item holds: a public, private or symmetric key.
enum class KeychainKeyClass : std::uint8_t { Public = 0, Private = 1, Symmetric = 2 };

/// The attributes that find a key item: its key type ("RSA"), its application
/// tag (any bytes) and its accessibility ("WhenUnlocked", ...). Two items with
/// equal attributes are the same item.
struct KeychainKeyQuery {
    std::string keyType;
    Data applicationTag;
    std::string accessible;
};

/// A stored key item.
struct KeychainKeyItem {
    KeychainKeyClass keyClass = KeychainKeyClass::Public;
    Data keyData;
    /// 16 random bytes made when the item was added; they name the item.
    Data persistentReference;
};

/// The keychain stand-in: generic-password items (a secret per service and
/// account) and key items (key bytes per key type, application tag and
/// accessibility), all kept encrypted on disk.
///
/// Files, in the keychain folder (`<home>/Library/Keychains` for `shared()`):
/// - "keychain.key": the installation's key, 32 random bytes, mode 0600,
///   made on first use; a key file readable by others is refused.
/// - "keychain.db": every item, encrypted as one AES-256-GCM message under
///   that key with a fresh nonce per write; it holds no secret in clear.
///
/// Each operation reads the file afresh and writes it atomically under an
/// advisory lock on the key file, so several processes share one keychain.
///
/// Errors use the domain "NSOSStatusErrorDomain" with the platform's codes
/// (`kItemNotFound`, `kDuplicateItem`, `kDecode`) or the POSIX domain for
/// file failures. Thread safe.
class Keychain {
public:
    static constexpr const char* kErrorDomain = "NSOSStatusErrorDomain";
    static constexpr std::int64_t kItemNotFound = -25300;
    static constexpr std::int64_t kDuplicateItem = -25299;
    static constexpr std::int64_t kDecode = -26275;
    static constexpr std::int64_t kParam = -50;

    /// The keychain of the current home, made once per home.
    static std::shared_ptr<Keychain> shared();
    /// Forgets the shared keychain (for tests; the files stay).
    static void resetForTesting();

    /// A keychain kept in `folder` (created when missing).
    explicit Keychain(std::string folder);

    /// Adds an item; `kDuplicateItem` when the service already has the account.
    Result<void> add(std::string_view service, std::string_view account, const Data& secret);
    /// Replaces the secret of an item; `kItemNotFound` when there is none.
    Result<void> update(std::string_view service, std::string_view account, const Data& secret);
    /// Adds or replaces.
    Result<void> set(std::string_view service, std::string_view account, const Data& secret);
    /// The secret of an item; `kItemNotFound` when there is none.
    Result<Data> read(std::string_view service, std::string_view account) const;
    /// Deletes an item; `kItemNotFound` when there is none.
    Result<void> remove(std::string_view service, std::string_view account);
    /// The accounts that have an item for `service`, sorted.
    Result<std::vector<std::string>> accounts(std::string_view service) const;

    /// Adds a key item and answers its persistent reference; `kDuplicateItem`
    /// when an item with the same attributes exists.
    Result<Data> addKey(const KeychainKeyQuery& query, KeychainKeyClass keyClass, const Data& keyData);
    /// The key item of the attributes; `kItemNotFound` when there is none.
    Result<KeychainKeyItem> copyKey(const KeychainKeyQuery& query) const;
    /// Deletes every key item of the attributes; `kItemNotFound` when there is none.
    Result<void> deleteKeys(const KeychainKeyQuery& query);

    const std::string& folder() const { return folder_; }
    std::string filePath() const;
    std::string keyFilePath() const;

private:
    struct Session;
    enum class Access { Read, Write };

    std::string folder_;
    mutable std::mutex mutex_;
};

}  // namespace plat
