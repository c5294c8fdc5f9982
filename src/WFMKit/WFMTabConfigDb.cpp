#include "WFMKit/WFMTabConfigDb.h"

#include "MUPFoundationUtils/MUPSandbox.h"
#include "plat/ModelMapper.h"

std::shared_ptr<WFMTabConfigDb> WFMTabConfigDb::init() {
    auto store = MUPKeyValueStore::open(createDBPathDirectoryWithName(kDatabaseFileName));
    std::shared_ptr<MUPKeyValueStore> opened = store ? std::move(*store) : nullptr;
    if (opened) (void)opened->createTableWithName(kTableName);
    return std::make_shared<WFMTabConfigDb>(std::move(opened));
}

std::string WFMTabConfigDb::createDBPathDirectoryWithName(const std::string& name) {
    return MUPSandbox::sandboxWithDomain(kSandboxDomain, kSandboxUserName)->docPath() + "/" + name;
}

std::optional<plat::Array> WFMTabConfigDb::getSelectedItem() { return itemsWithId(kSelectedItemId); }

void WFMTabConfigDb::saveSelectedItemWithItemArray(const std::optional<plat::Array>& items) {
    saveItems(items, kSelectedItemId);
}

std::optional<plat::Array> WFMTabConfigDb::getOptionalItem() { return itemsWithId(kOptionalItemId); }

void WFMTabConfigDb::saveOptionalItemWithItemArray(const std::optional<plat::Array>& items) {
    saveItems(items, kOptionalItemId);
}

std::optional<plat::Array> WFMTabConfigDb::itemsWithId(const std::string& id) {
    if (!store_) return std::nullopt;
    const plat::Value stored = store_->getObjectById(id, kTableName);
    if (stored.isNilOrNull()) return std::nullopt;
    plat::Error error;
    return plat::ModelMapper::modelsOfClass(kTabItemClassName, stored, &error);
}

void WFMTabConfigDb::saveItems(const std::optional<plat::Array>& items, const std::string& id) {
    if (!store_) return;
    plat::Array json;
    for (const plat::Value& item : items.value_or(plat::Array{})) {
        auto model = item.asObject();
        if (!model) return;  // not a model: nothing is written
        plat::Error error;
        plat::Value dictionary = plat::ModelMapper::JSONDictionaryFromModel(*model, &error);
        if (!dictionary.isDictionary()) return;
        json.push_back(std::move(dictionary));
    }
    (void)store_->putObject(plat::Value(std::move(json)), id, kTableName);
}
