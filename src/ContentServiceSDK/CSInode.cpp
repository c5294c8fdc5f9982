#include "ContentServiceSDK/CSInode.h"

#include "ContentServiceSDK/CSModelJSON.h"

std::shared_ptr<CSInode> CSInode::modelFromJSON(const plat::Value& json) {
    if (!json.isDictionary()) return nullptr;
    auto inode = std::make_shared<CSInode>();
    inode->inodeId = cs_json::text(json, "inode_id");
    inode->md5 = cs_json::text(json, "md5");
    inode->size = cs_json::unsignedNumber(json, "size");
    inode->mime = cs_json::text(json, "mime");
    inode->ext = cs_json::text(json, "ext");
    if (json["meta"].isDictionary()) inode->meta = json["meta"];
    inode->links = static_cast<std::uint32_t>(cs_json::unsignedNumber(json, "links"));
    inode->ip = cs_json::text(json, "ip");
    inode->createAt = cs_json::unsignedNumber(json, "create_at");
    return inode;
}

plat::Dictionary CSInode::JSONDictionary() const {
    plat::Dictionary out;
    cs_json::setText(out, "inode_id", inodeId);
    cs_json::setText(out, "md5", md5);
    out.set("size", plat::Value(static_cast<std::int64_t>(size)));
    cs_json::setText(out, "mime", mime);
    cs_json::setText(out, "ext", ext);
    if (meta.isDictionary()) out.set("meta", meta);
    out.set("links", plat::Value(static_cast<std::int64_t>(links)));
    cs_json::setText(out, "ip", ip);
    out.set("create_at", plat::Value(static_cast<std::int64_t>(createAt)));
    return out;
}
