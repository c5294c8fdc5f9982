#include "MUPFoundation/MUPCacheContent.h"

#include <functional>

std::shared_ptr<MUPCacheContent> MUPCacheContent::cacheContentWithObject(plat::Value object,
                                                                         std::optional<std::string> url,
                                                                         std::optional<plat::Date> expires) {
    auto content = std::make_shared<MUPCacheContent>();
    content->object_ = std::move(object);
    content->url_ = std::move(url);
    content->expires_ = expires;
    return content;
}

bool MUPCacheContent::isEqual(const plat::Object& other) const {
    if (this == &other) return true;
    const auto* entry = dynamic_cast<const MUPCacheContent*>(&other);
    if (!entry) return false;
    return object_ == entry->object_ && expires_ == entry->expires_ && url_ == entry->url_;
}

std::size_t MUPCacheContent::hash() const {
    const std::size_t objectHash = std::hash<std::string>()(object_.description());
    const std::size_t expiresHash = expires_ ? std::hash<double>()(expires_->timeIntervalSince1970()) : 0;
    return objectHash ^ expiresHash;
}

std::shared_ptr<MUPCacheContent> MUPCacheContent::copy() const {
    return cacheContentWithObject(object_, url_, expires_);
}

plat::Dictionary MUPCacheContent::encode() const {
    plat::Dictionary archive;
    archive.set("object", object_);
    if (url_) archive.set("url", plat::Value(*url_));
    if (expires_) archive.set("expires", plat::Value(*expires_));
    return archive;
}

std::shared_ptr<MUPCacheContent> MUPCacheContent::decode(const plat::Value& archive) {
    const auto* dictionary = archive.getDictionary();
    if (!dictionary) return nullptr;
    auto content = std::make_shared<MUPCacheContent>();
    content->object_ = dictionary->get("object");
    if (const auto* url = dictionary->get("url").getString()) content->url_ = *url;
    if (const auto* expires = dictionary->get("expires").getDate()) content->expires_ = *expires;
    return content;
}

bool MUPCacheContent::isExpired() const {
    return expires_ && expires_->timeIntervalSince1970() <= plat::Date::now().timeIntervalSince1970();
}

std::shared_ptr<MUPCacheContent> MUPCacheContentOf(const plat::Value& value) {
    if (auto object = value.asObject()) {
        if (auto entry = std::dynamic_pointer_cast<MUPCacheContent>(object)) return entry;
    }
    return MUPCacheContent::cacheContentWithObject(value, std::nullopt, std::nullopt);
}
