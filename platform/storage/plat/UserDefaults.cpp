#include "plat/UserDefaults.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <vector>

#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/PropertyList.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"
#include "plat/StorageError.h"

namespace plat {
namespace {

/// What identifies one version of the file on disk.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileStamp of(const std::string& path) {
        FileStamp s;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return s;
        s.exists = true;
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.size = st.st_size;
        s.modified = st.st_mtim;
        return s;
    }

    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

/// A stable 64-bit FNV-1a hash, for suite names that cannot be file names.
std::string hashName(std::string_view text) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

std::string fileNameForSuite(const std::string& suite) {
    std::string name = suite + ".plist";
    if (SafePath::isSafeFileName(suite) && SafePath::isSafeFileName(name)) return name;
    return "suite-" + hashName(suite) + ".plist";
}

std::string programName() {
    std::string name = program_invocation_short_name ? program_invocation_short_name : "";
    return name.empty() ? "app" : name;
}

}  // namespace

/// The values of one suite file, shared by every object of that suite.
struct UserDefaults::Store {
    std::string path;
    mutable std::mutex mutex;
    Dictionary values;
    FileStamp stamp;  // the file as last read or written here
    std::map<int, std::shared_ptr<const Observer>> observers;
    int nextToken = 1;

    explicit Store(std::string p) : path(std::move(p)) {
        std::lock_guard lock(mutex);
        reloadLocked();
    }

    /// Reads the file; a missing or unreadable file leaves the values empty.
    void reloadLocked() {
        stamp = FileStamp::of(path);
        values = Dictionary();
        if (!stamp.exists) return;
        auto bytes = FileManager::readFile(path);
        if (!bytes) return;
        auto parsed = PropertyList::read(stringViewOfData(*bytes));
        if (parsed && parsed->isDictionary()) values = parsed->asDictionary();
    }

    Result<void> writeLocked() {
        auto slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            if (auto r = FileManager::createDirectory(path.substr(0, slash)); !r) return r;
        }
        auto text = PropertyList::writeXML(Value(values));
        if (!text) return text.error();
        auto written = FileManager::writeFile(path, *text, WriteOptions{.atomic = true, .permissions = 0600});
        stamp = FileStamp::of(path);
        return written;
    }

    std::vector<std::shared_ptr<const Observer>> observersLocked() const {
        std::vector<std::shared_ptr<const Observer>> out;
        for (const auto& [token, observer] : observers) out.push_back(observer);
        return out;
    }
};

namespace {

struct StoreRegistry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<void>> stores;  // by file path
    std::shared_ptr<UserDefaults> standard;
    std::string standardHome;
};

StoreRegistry& storeRegistry() {
    static StoreRegistry r;
    return r;
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    std::string home = Sandbox::home();
    auto& r = storeRegistry();
    {
        std::lock_guard lock(r.mutex);
        if (r.standard && r.standardHome == home) return r.standard;
    }
    std::string suite = Bundle::mainBundle()->bundleIdentifier();
    if (suite.empty()) suite = programName();
    auto made = std::make_shared<UserDefaults>(suite);
    std::lock_guard lock(r.mutex);
    if (!r.standard || r.standardHome != home) {
        r.standard = made;
        r.standardHome = home;
    }
    return r.standard;
}

void UserDefaults::resetForTesting() {
    auto& r = storeRegistry();
    std::shared_ptr<UserDefaults> old;
    {
        std::lock_guard lock(r.mutex);
        old = std::move(r.standard);
        r.standardHome.clear();
        r.stores.clear();
    }
}

UserDefaults::UserDefaults(std::string suiteName) : suiteName_(std::move(suiteName)) {
    std::string path = Sandbox::preferencesDirectory() + "/" + fileNameForSuite(suiteName_);
    auto& r = storeRegistry();
    std::lock_guard lock(r.mutex);
    auto& slot = r.stores[path];
    store_ = std::static_pointer_cast<Store>(slot.lock());
    if (!store_) {
        store_ = std::make_shared<Store>(path);
        slot = store_;
    }
}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(store_->mutex);
    for (int token : observerTokens_) store_->observers.erase(token);
}

const std::string& UserDefaults::filePath() const { return store_->path; }

Value UserDefaults::objectForKey(std::string_view key) const {
    {
        std::lock_guard lock(store_->mutex);
        if (const Value* v = store_->values.find(key)) return *v;
    }
    std::lock_guard lock(mutex_);
    return registered_.get(key);
}

std::string UserDefaults::stringForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isString() || v.isNumber() ? v.asString() : std::string();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const { return objectForKey(key).asInt(); }
double UserDefaults::doubleForKey(std::string_view key) const { return objectForKey(key).asDouble(); }
bool UserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).asBool(); }

Data UserDefaults::dataForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isData() ? v.asData() : Data();
}

Array UserDefaults::arrayForKey(std::string_view key) const { return objectForKey(key).asArray(); }
Dictionary UserDefaults::dictionaryForKey(std::string_view key) const { return objectForKey(key).asDictionary(); }

Result<void> UserDefaults::setObject(const Value& value, std::string_view key) {
    if (!value.isNil() && !PropertyList::isValidPropertyList(value))
        return storage_error::invalidArgument("User defaults cannot store the value for key \"" + std::string(key) +
                                              "\": it is not a property-list value.");
    Result<void> written;
    std::vector<std::shared_ptr<const Observer>> observers;
    {
        std::lock_guard lock(store_->mutex);
        if (value.isNil()) {
            if (!store_->values.erase(key)) return {};
        } else {
            store_->values.set(std::string(key), value);
        }
        written = store_->writeLocked();
        observers = store_->observersLocked();
    }
    std::string name(key);
    for (const auto& observer : observers) (*observer)(name, value);
    NotificationCenter::defaultCenter().post(kUserDefaultsDidChangeNotification);
    return written;
}

Result<void> UserDefaults::setString(std::string_view value, std::string_view key) {
    return setObject(Value(value), key);
}
Result<void> UserDefaults::setInteger(std::int64_t value, std::string_view key) { return setObject(Value(value), key); }
Result<void> UserDefaults::setDouble(double value, std::string_view key) { return setObject(Value(value), key); }
Result<void> UserDefaults::setBool(bool value, std::string_view key) { return setObject(Value(value), key); }
Result<void> UserDefaults::removeObjectForKey(std::string_view key) { return setObject(Value(), key); }

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    registered_.merge(defaults);
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    Dictionary out;
    {
        std::lock_guard lock(mutex_);
        out = registered_;
    }
    std::lock_guard lock(store_->mutex);
    out.merge(store_->values);
    return out;
}

Result<void> UserDefaults::synchronize() {
    std::lock_guard lock(store_->mutex);
    FileStamp now = FileStamp::of(store_->path);
    if (!now.exists) return store_->values.empty() ? Result<void>() : store_->writeLocked();
    if (!(now == store_->stamp)) store_->reloadLocked();
    return {};
}

int UserDefaults::addObserver(Observer observer) {
    int token;
    {
        std::lock_guard lock(store_->mutex);
        token = store_->nextToken++;
        store_->observers.emplace(token, std::make_shared<const Observer>(std::move(observer)));
    }
    std::lock_guard lock(mutex_);
    observerTokens_.push_back(token);
    return token;
}

void UserDefaults::removeObserver(int token) {
    {
        std::lock_guard lock(mutex_);
        std::erase(observerTokens_, token);
    }
    std::lock_guard lock(store_->mutex);
    store_->observers.erase(token);
}

}  // namespace plat
