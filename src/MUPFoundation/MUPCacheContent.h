#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Date.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

// One cache entry: a value, where it came from and when it stops being valid.
//
// Archived by keys ("object", "url", "expires") as a property-list
// dictionary; entries are plain values otherwise (copying copies them).
// Equal when the objects, the expiry dates and the URLs are equal and the
// other entry is of this class or a subclass.
//
// Thread safety: immutable after construction apart from the setters; share
// across threads only without setting.
class MUPCacheContent : public plat::Object {
public:
    static std::shared_ptr<MUPCacheContent> cacheContentWithObject(plat::Value object, std::optional<std::string> url,
                                                                   std::optional<plat::Date> expires);
    static std::shared_ptr<MUPCacheContent> initWithObject(plat::Value object, std::optional<std::string> url,
                                                           std::optional<plat::Date> expires) {
        return cacheContentWithObject(std::move(object), std::move(url), std::move(expires));
    }

    std::string className() const override { return "MUPCacheContent"; }
    bool isEqual(const plat::Object& other) const override;
    std::size_t hash() const override;
    std::shared_ptr<MUPCacheContent> copy() const;

    // The keyed archive: {"object", "url", "expires"} (absent fields left out).
    plat::Dictionary encode() const;
    // An entry from its archive; null when the archive is not one.
    static std::shared_ptr<MUPCacheContent> decode(const plat::Value& archive);

    const plat::Value& object() const { return object_; }
    void setObject(plat::Value object) { object_ = std::move(object); }
    const std::optional<std::string>& url() const { return url_; }
    void setUrl(std::optional<std::string> url) { url_ = std::move(url); }
    const std::optional<plat::Date>& expires() const { return expires_; }
    void setExpires(std::optional<plat::Date> expires) { expires_ = expires; }

    // True when the entry has a date and it is not in the future.
    bool isExpired() const;

    MUPCacheContent() = default;

private:
    plat::Value object_;
    std::optional<std::string> url_;
    std::optional<plat::Date> expires_;
};

// The entry a value stands for: the entry itself when it holds one, else a
// new entry of the value without URL and date.
std::shared_ptr<MUPCacheContent> MUPCacheContentOf(const plat::Value& value);
