#include "ContentServiceSDK/CSExtendUploadData.h"

#include "plat/Json.h"

namespace {

void setNumber(plat::Dictionary& fields, const char* key, std::uint32_t value) {
    if (value != 0) fields.set(key, plat::Value(static_cast<std::int64_t>(value)));
}

void setJsonText(plat::Dictionary& fields, const char* key, const plat::Dictionary& value) {
    if (value.size() == 0) return;
    if (auto text = plat::Json::write(plat::Value(value))) fields.set(key, plat::Value(*text));
}

std::uint32_t number(const plat::Value& json, const char* key) {
    const auto value = json[key];
    return value.isNumber() ? static_cast<std::uint32_t>(value.asInt()) : 0;
}

}  // namespace

std::shared_ptr<CSExtendUploadData> CSExtendUploadData::modelFromJSON(const plat::Value& json) {
    if (!json.isDictionary()) return nullptr;
    auto model = std::make_shared<CSExtendUploadData>();
    if (const auto* path = json["filePath"].getString()) model->filePath = *path;
    if (json["infoJson"].isDictionary()) model->infoJson = json["infoJson"].asDictionary();
    if (json["metaJson"].isDictionary()) model->metaJson = json["metaJson"].asDictionary();
    model->chunks = number(json, "chunks");
    model->chunk = number(json, "chunk");
    model->chunkSize = number(json, "chunkSize");
    model->pos = number(json, "pos");
    model->expireDays = number(json, "expireDays");
    return model;
}

plat::Dictionary CSExtendUploadData::formFields() const {
    plat::Dictionary fields;
    if (!filePath.empty()) fields.set("filePath", plat::Value(filePath));
    setJsonText(fields, "infoJson", infoJson);
    setJsonText(fields, "metaJson", metaJson);
    setNumber(fields, "chunks", chunks);
    setNumber(fields, "chunk", chunk);
    setNumber(fields, "chunkSize", chunkSize);
    setNumber(fields, "pos", pos);
    setNumber(fields, "expireDays", expireDays);
    return fields;
}
