#include "CSObjectSDK/CSObjectDentry.h"

#include <cstdlib>
#include <limits>

#include "plat/QueryString.h"

namespace {

std::optional<std::string> text(const plat::Dictionary& json, std::string_view key) {
    const plat::Value& v = json.get(key);
    if (v.isString()) return v.asString();
    return std::nullopt;
}

template <class T>
T unsignedNumber(const plat::Dictionary& json, std::string_view key) {
    const plat::Value& v = json.get(key);
    if (!v.isNumber() && !v.isString()) return 0;
    const auto n = v.asInt();
    if (n < 0 || static_cast<std::uint64_t>(n) > std::numeric_limits<T>::max()) return 0;
    return static_cast<T>(n);
}

void putText(plat::Dictionary& json, std::string_view key, const std::optional<std::string>& value) {
    if (value) json.set(std::string(key), *value);
}

CSObjectInode inodeOf(const plat::Dictionary& json) {
    CSObjectInode inode;
    inode.inodeId = text(json, "inode_id");
    inode.md5 = text(json, "md5");
    inode.size = unsignedNumber<std::uint64_t>(json, "size");
    inode.mime = text(json, "mime");
    inode.ext = text(json, "ext");
    inode.meta = json.get("meta").asDictionary();
    inode.links = unsignedNumber<std::uint32_t>(json, "links");
    inode.ip = text(json, "ip");
    inode.createAt = unsignedNumber<std::uint64_t>(json, "create_at");
    return inode;
}

CSObjectUploadParam uploadParamOf(const plat::Dictionary& json) {
    CSObjectUploadParam param;
    param.uploadHost = text(json, "upload_host");
    param.uploadToken = text(json, "upload_token");
    param.uploadBucket = text(json, "upload_bucket");
    param.objectName = text(json, "object_name");
    param.uploadPlatform = text(json, "upload_platform");
    param.uploadDate = text(json, "upload_date");
    param.uploadUrl = text(json, "upload_url");
    return param;
}

}  // namespace

std::shared_ptr<CSObjectDentry> CSObjectDentry::fromJSON(const plat::Value& value) {
    const plat::Dictionary* json = value.getDictionary();
    if (!json) return nullptr;
    auto entry = std::make_shared<CSObjectDentry>();
    entry->dentryId = text(*json, "dentry_id");
    entry->serviceId = text(*json, "service_id");
    entry->parentId = text(*json, "parent_id");
    entry->path = text(*json, "path");
    const plat::Value& type = json->get("type");
    if (type.isString() || type.isNumber()) entry->type = plat::queryTextForm(type);
    entry->inodeId = text(*json, "inode_id");
    entry->name = text(*json, "name");
    entry->otherName = text(*json, "other_name");
    entry->info = json->get("info").asDictionary();
    entry->scope = unsignedNumber<std::uint32_t>(*json, "scope");
    entry->uid = unsignedNumber<std::uint64_t>(*json, "uid");
    entry->hits = unsignedNumber<std::uint32_t>(*json, "hits");
    entry->createAt = unsignedNumber<std::uint64_t>(*json, "create_at");
    entry->updateAt = unsignedNumber<std::uint64_t>(*json, "update_at");
    entry->expireAt = unsignedNumber<std::uint64_t>(*json, "expire_at");
    entry->flag = unsignedNumber<std::uint32_t>(*json, "flag");
    if (const auto* inode = json->get("inode").getDictionary()) entry->inode = inodeOf(*inode);
    if (const auto* params = json->get("upload_params").getDictionary()) entry->uploadParams = uploadParamOf(*params);
    return entry;
}

plat::Dictionary CSObjectDentry::toJSON() const {
    plat::Dictionary json;
    putText(json, "dentry_id", dentryId);
    putText(json, "service_id", serviceId);
    putText(json, "parent_id", parentId);
    putText(json, "path", path);
    if (type) {
        char* end = nullptr;
        const long long number = std::strtoll(type->c_str(), &end, 10);
        if (!type->empty() && end && *end == '\0') {
            json.set("type", static_cast<std::int64_t>(number));
        } else {
            json.set("type", *type);
        }
    }
    putText(json, "inode_id", inodeId);
    putText(json, "name", name);
    putText(json, "other_name", otherName);
    if (info.size() > 0) json.set("info", info);
    json.set("scope", scope);
    json.set("uid", uid);
    json.set("hits", hits);
    json.set("create_at", createAt);
    json.set("update_at", updateAt);
    json.set("expire_at", expireAt);
    json.set("flag", flag);
    return json;
}
