#pragma once

#include <memory>
#include <optional>
#include <string>

#include "MUPFoundationUtils/MUPKeyValueStore.h"
#include "plat/Object.h"
#include "plat/Value.h"

// Which tab items of the main container the user chose to show, and which
// remain available, kept across launches (and sign-outs: the store is the
// same for every user).
//
// Items are models of the class "WFMTabItemInfo" (registered with the JSON
// model mapper by whoever defines it); they are stored as one JSON array of
// their JSON dictionaries, in the order given. Failures of opening, writing
// and mapping are not reported; a failed read gives none.
//
// Thread safety: every operation may be called from any thread (the store
// serialises its database access).
class WFMTabConfigDb : public plat::Object {
public:
    static constexpr const char* kSandboxDomain = "com.kxp.wfmmaincomponment";
    static constexpr const char* kSandboxUserName = "0";
    static constexpr const char* kDatabaseFileName = "wfm_tab_configure_db";
    static constexpr const char* kTableName = "wfm_tab_configure_table";
    static constexpr const char* kSelectedItemId = "WFMSelectedItem";
    static constexpr const char* kOptionalItemId = "WFMOptionalItem";
    static constexpr const char* kTabItemClassName = "WFMTabItemInfo";

    // Opens the store (making the file and the table when missing).
    static std::shared_ptr<WFMTabConfigDb> init();

    // The chosen items (model objects), none when none were saved.
    std::optional<plat::Array> getSelectedItem();
    // Stores the items under "WFMSelectedItem" (none: an empty list).
    void saveSelectedItemWithItemArray(const std::optional<plat::Array>& items);
    std::optional<plat::Array> getOptionalItem();
    void saveOptionalItemWithItemArray(const std::optional<plat::Array>& items);

    // The path of a file name in the sandbox's documents folder.
    static std::string createDBPathDirectoryWithName(const std::string& name);

    // The key-value store, null when the file could not be opened.
    const std::shared_ptr<MUPKeyValueStore>& store() const { return store_; }
    std::string className() const override { return "WFMTabConfigDb"; }

    explicit WFMTabConfigDb(std::shared_ptr<MUPKeyValueStore> store) : store_(std::move(store)) {}

private:
    std::optional<plat::Array> itemsWithId(const std::string& id);
    void saveItems(const std::optional<plat::Array>& items, const std::string& id);

    std::shared_ptr<MUPKeyValueStore> store_;
};
