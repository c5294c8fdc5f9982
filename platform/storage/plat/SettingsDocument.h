#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/Value.h"

namespace plat {

/// A settings document made once by its loader and kept until reset(), so a
/// replaced file (or a moved main bundle) is read again after a reset.
///
/// Thread safe: the loader runs under the document's lock, at most once per
/// reset.
class SettingsDocument {
public:
    explicit SettingsDocument(std::function<Value()> load) : load_(std::move(load)) {}

    Value get() {
        std::lock_guard lock(mutex_);
        if (!document_) document_ = load_();
        return *document_;
    }
    void reset() {
        std::lock_guard lock(mutex_);
        document_.reset();
    }

private:
    const std::function<Value()> load_;
    std::mutex mutex_;
    std::optional<Value> document_;
};

/// "<fileName>.json" of the library's resource bundle (nestedBundleOfMainBundle)
/// parsed as a dictionary; the error says which file was missing, unreadable,
/// unparsable or not a dictionary.
Result<Value> readNestedBundleJsonDictionary(const std::string& bundleName, const std::string& fileName);

}  // namespace plat
