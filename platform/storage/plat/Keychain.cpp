#include "plat/Keychain.h"

#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include "plat/FileManager.h"
#include "plat/KeychainCipher.h"
#include "plat/Sandbox.h"
#include "plat/StorageError.h"
#include "plat/UniqueFd.h"

namespace plat {
namespace {

constexpr const char* kDataFileName = "keychain.db";
constexpr const char* kKeyFileName = "keychain.key";
// The file starts with this format tag and version; it is also the associated
// data of the encryption, so it cannot be changed without detection.
constexpr std::string_view kMagic = "PKCH\x01";

using Items = std::map<std::pair<std::string, std::string>, Data>;

Error keychainError(std::int64_t code, std::string description) {
    return Error::make(Keychain::kErrorDomain, code, description);
}

Error notFound(std::string_view service, std::string_view account) {
    return keychainError(Keychain::kItemNotFound, "The keychain has no item for account \"" + std::string(account) +
                                                      "\" of service \"" + std::string(service) + "\".");
}

/// Overwrites bytes that held secrets, so freed memory does not keep them.
void wipe(Data& bytes) {
    if (!bytes.empty()) ::explicit_bzero(bytes.data(), bytes.size());
}

/// A buffer of secrets, wiped when it ends.
struct Wiped {
    Data bytes;
    ~Wiped() { wipe(bytes); }
};

void putU32(Data& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putBytes(Data& out, const void* p, size_t n) {
    putU32(out, static_cast<std::uint32_t>(n));
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

/// Reads the length-prefixed fields written by `encode`.
class Reader {
public:
    explicit Reader(const Data& d) : d_(d) {}
    bool u32(std::uint32_t& v) {
        if (d_.size() - pos_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | d_[pos_++];
        return true;
    }
    bool bytes(Data& out) {
        std::uint32_t n;
        if (!u32(n) || d_.size() - pos_ < n) return false;
        out.assign(d_.begin() + static_cast<std::ptrdiff_t>(pos_), d_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return true;
    }
    bool text(std::string& out) {
        Data b;
        if (!bytes(b)) return false;
        out.assign(b.begin(), b.end());
        return true;
    }
    bool atEnd() const { return pos_ == d_.size(); }

private:
    const Data& d_;
    size_t pos_ = 0;
};

void encode(const Items& items, Data& out) {
    putU32(out, static_cast<std::uint32_t>(items.size()));
    for (const auto& [id, secret] : items) {
        putBytes(out, id.first.data(), id.first.size());
        putBytes(out, id.second.data(), id.second.size());
        putBytes(out, secret.data(), secret.size());
    }
}

bool decode(const Data& plain, Items& items) {
    Reader r(plain);
    std::uint32_t count;
    if (!r.u32(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string service, account;
        Data secret;
        if (!r.text(service) || !r.text(account) || !r.bytes(secret)) return false;
        items[{std::move(service), std::move(account)}] = std::move(secret);
    }
    return r.atEnd();
}

Data associatedData() { return Data(kMagic.begin(), kMagic.end()); }

// Key items share the file with generic-password items under a service name no
// text service can have (it starts with a NUL byte); the account spells the
// attributes, the secret holds the key class, the persistent reference and the
// key bytes.
const std::string kKeyItemService("\0key", 4);
constexpr std::size_t kPersistentReferenceSize = 16;

std::string keyItemAccount(const KeychainKeyQuery& query) {
    Data encoded;
    putBytes(encoded, query.keyType.data(), query.keyType.size());
    putBytes(encoded, query.applicationTag.data(), query.applicationTag.size());
    putBytes(encoded, query.accessible.data(), query.accessible.size());
    return std::string(encoded.begin(), encoded.end());
}

Error keyNotFound() {
    return keychainError(Keychain::kItemNotFound, "The keychain has no key item with these attributes.");
}

}  // namespace

/// One locked use of the files: the key loaded (or made), the items decrypted.
struct Keychain::Session {
    UniqueFd keyFd;
    Wiped key;
    Items items;
    std::string dataPath;

    ~Session() {
        for (auto& [id, secret] : items) wipe(secret);
    }

    /// Makes the key file atomically (a complete file appears or none), so a
    /// concurrent process never reads half a key.
    static Result<void> createKeyFile(const std::string& keyPath) {
        auto key = keychain_cipher::randomKey();
        if (!key) return key.error();
        Wiped wiped{std::move(*key)};
        std::string temp = keyPath + ".new-XXXXXX";
        UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
        if (!fd) return storage_error::fileError(errno, "create", keyPath);
        bool ok =
            ::fchmod(fd.get(), 0600) == 0 &&
            ::write(fd.get(), wiped.bytes.data(), wiped.bytes.size()) == static_cast<ssize_t>(wiped.bytes.size()) &&
            ::fsync(fd.get()) == 0;
        int err = errno;
        fd.reset();
        if (ok && ::link(temp.c_str(), keyPath.c_str()) != 0 && errno != EEXIST) {
            ok = false;
            err = errno;
        }
        ::unlink(temp.c_str());
        if (!ok) return storage_error::fileError(err, "create", keyPath);
        return {};
    }

    Result<void> open(const std::string& folder, Access access) {
        if (auto r = FileManager::createDirectory(folder); !r) return r;
        ::chmod(folder.c_str(), 0700);
        std::string keyPath = folder + "/" + kKeyFileName;
        dataPath = folder + "/" + kDataFileName;

        keyFd.reset(::open(keyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!keyFd && errno == ENOENT) {
            if (auto r = createKeyFile(keyPath); !r) return r;
            keyFd.reset(::open(keyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        }
        if (!keyFd) return storage_error::fileError(errno, "open", keyPath);
        if (::flock(keyFd.get(), access == Access::Write ? LOCK_EX : LOCK_SH) != 0)
            return storage_error::fileError(errno, "lock", keyPath);

        struct stat st {};
        if (::fstat(keyFd.get(), &st) != 0) return storage_error::fileError(errno, "inspect", keyPath);
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
            return keychainError(kParam, "The keychain key file \"" + keyPath +
                                             "\" is not a private file of this user (mode 0600 required).");
        if (st.st_size != static_cast<off_t>(keychain_cipher::kKeySize))
            return keychainError(kDecode, "The keychain key file \"" + keyPath + "\" has the wrong size.");
        key.bytes.resize(keychain_cipher::kKeySize);
        if (::pread(keyFd.get(), key.bytes.data(), key.bytes.size(), 0) != static_cast<ssize_t>(key.bytes.size()))
            return storage_error::fileError(errno, "read", keyPath);
        return load();
    }

    Result<void> load() {
        if (!FileManager::exists(dataPath)) return {};
        auto sealed = FileManager::readFile(dataPath);
        if (!sealed) return sealed.error();
        Data header = associatedData();
        if (sealed->size() < header.size() || !std::equal(header.begin(), header.end(), sealed->begin()))
            return keychainError(kDecode, "The keychain file \"" + dataPath + "\" is not in a known format.");
        sealed->erase(sealed->begin(), sealed->begin() + static_cast<std::ptrdiff_t>(header.size()));
        auto plain = keychain_cipher::open(key.bytes, *sealed, header);
        if (!plain) return keychainError(kDecode, "The keychain file \"" + dataPath + "\" cannot be decrypted.");
        Wiped wiped{std::move(*plain)};
        if (!decode(wiped.bytes, items))
            return keychainError(kDecode, "The keychain file \"" + dataPath + "\" is corrupt.");
        return {};
    }

    Result<void> save() {
        Wiped plain;
        encode(items, plain.bytes);
        Data file = associatedData();
        auto sealed = keychain_cipher::seal(key.bytes, plain.bytes, file);
        if (!sealed) return sealed.error();
        file.insert(file.end(), sealed->begin(), sealed->end());
        return FileManager::writeFile(dataPath, file, WriteOptions{.atomic = true, .permissions = 0600});
    }
};

namespace {

struct SharedKeychain {
    std::mutex mutex;
    std::shared_ptr<Keychain> keychain;
    std::string home;
};

SharedKeychain& sharedKeychain() {
    static SharedKeychain s;
    return s;
}

}  // namespace

std::shared_ptr<Keychain> Keychain::shared() {
    std::string home = Sandbox::home();
    auto& s = sharedKeychain();
    std::lock_guard lock(s.mutex);
    if (!s.keychain || s.home != home) {
        s.keychain = std::make_shared<Keychain>(Sandbox::libraryDirectory() + "/Keychains");
        s.home = home;
    }
    return s.keychain;
}

void Keychain::resetForTesting() {
    auto& s = sharedKeychain();
    std::lock_guard lock(s.mutex);
    s.keychain.reset();
    s.home.clear();
}

Keychain::Keychain(std::string folder) : folder_(std::move(folder)) {}

std::string Keychain::filePath() const { return folder_ + "/" + kDataFileName; }
std::string Keychain::keyFilePath() const { return folder_ + "/" + kKeyFileName; }

Result<void> Keychain::add(std::string_view service, std::string_view account, const Data& secret) {
    std::lock_guard lock(mutex_);
    Session session;
    if (auto r = session.open(folder_, Access::Write); !r) return r;
    auto [it, inserted] = session.items.try_emplace({std::string(service), std::string(account)}, secret);
    if (!inserted)
        return keychainError(kDuplicateItem, "The keychain already has an item for account \"" + std::string(account) +
                                                 "\" of service \"" + std::string(service) + "\".");
    return session.save();
}

Result<void> Keychain::update(std::string_view service, std::string_view account, const Data& secret) {
    std::lock_guard lock(mutex_);
    Session session;
    if (auto r = session.open(folder_, Access::Write); !r) return r;
    auto it = session.items.find({std::string(service), std::string(account)});
    if (it == session.items.end()) return notFound(service, account);
    wipe(it->second);
    it->second = secret;
    return session.save();
}

Result<void> Keychain::set(std::string_view service, std::string_view account, const Data& secret) {
    std::lock_guard lock(mutex_);
    Session session;
    if (auto r = session.open(folder_, Access::Write); !r) return r;
    auto& slot = session.items[{std::string(service), std::string(account)}];
    wipe(slot);
    slot = secret;
    return session.save();
}

Result<Data> Keychain::read(std::string_view service, std::string_view account) const {
    std::lock_guard lock(mutex_);
    Session session;
    if (auto r = session.open(folder_, Access::Read); !r) return r.error();
    auto it = session.items.find({std::string(service), std::string(account)});
    if (it == session.items.end()) return notFound(service, account);
    return it->second;
}

Result<void> Keychain::remove(std::string_view service, std::string_view account) {
    std::lock_guard lock(mutex_);
    Session session;
    if (auto r = session.open(folder_, Access::Write); !r) return r;
    auto it = session.items.find({std::string(service), std::string(account)});
    if (it == session.items.end()) return notFound(service, account);
    wipe(it->second);
    session.items.erase(it);
    return session.save();
}

Result<std::vector<std::string>> Keychain::accounts(std::string_view service) const {
    std::lock_guard lock(mutex_);
    Session session;
    if (auto r = session.open(folder_, Access::Read); !r) return r.error();
    std::vector<std::string> out;
    for (const auto& [id, secret] : session.items)
        if (id.first == service) out.push_back(id.second);
    return out;
}

Result<Data> Keychain::addKey(const KeychainKeyQuery& query, KeychainKeyClass keyClass, const Data& keyData) {
    auto reference = keychain_cipher::randomKey();
    if (!reference) return reference.error();
    reference->resize(kPersistentReferenceSize);
    std::lock_guard lock(mutex_);
    Session session;
    if (auto r = session.open(folder_, Access::Write); !r) return r.error();
    Data secret;
    secret.push_back(static_cast<std::uint8_t>(keyClass));
    secret.insert(secret.end(), reference->begin(), reference->end());
    secret.insert(secret.end(), keyData.begin(), keyData.end());
    auto [it, inserted] = session.items.try_emplace({kKeyItemService, keyItemAccount(query)}, std::move(secret));
    if (!inserted) {
        wipe(secret);
        return keychainError(kDuplicateItem, "The keychain already has a key item with these attributes.");
    }
    if (auto r = session.save(); !r) return r.error();
    return std::move(*reference);
}

Result<KeychainKeyItem> Keychain::copyKey(const KeychainKeyQuery& query) const {
    std::lock_guard lock(mutex_);
    Session session;
    if (auto r = session.open(folder_, Access::Read); !r) return r.error();
    auto it = session.items.find({kKeyItemService, keyItemAccount(query)});
    if (it == session.items.end()) return keyNotFound();
    const Data& secret = it->second;
    if (secret.size() < 1 + kPersistentReferenceSize ||
        secret[0] > static_cast<std::uint8_t>(KeychainKeyClass::Symmetric))
        return keychainError(kDecode, "A key item of the keychain is corrupt.");
    KeychainKeyItem item;
    item.keyClass = static_cast<KeychainKeyClass>(secret[0]);
    item.persistentReference.assign(secret.begin() + 1, secret.begin() + 1 + kPersistentReferenceSize);
    item.keyData.assign(secret.begin() + 1 + kPersistentReferenceSize, secret.end());
    return item;
}

Result<void> Keychain::deleteKeys(const KeychainKeyQuery& query) {
    std::lock_guard lock(mutex_);
    Session session;
    if (auto r = session.open(folder_, Access::Write); !r) return r;
    auto it = session.items.find({kKeyItemService, keyItemAccount(query)});
    if (it == session.items.end()) return keyNotFound();
    wipe(it->second);
    session.items.erase(it);
    return session.save();
}

}  // namespace plat
