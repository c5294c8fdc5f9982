#include "TDWDataLayer/TDWDbManager.h"

#include "TDWDataLayer/TDWCacheStore.h"
#include "plat/Sandbox.h"

TDWDbManager& TDWDbManager::sharedInstance() {
    static TDWDbManager manager;
    return manager;
}

TDWDbManager::TDWDbManager() : database_(&TDWDbManager::databasePath, &TDWCacheStore::createSchema) {}

std::string TDWDbManager::databasePath() { return plat::Sandbox::documentsDirectory() + "/0/db/basic.db"; }

std::shared_ptr<MUPSQLiteQueue> TDWDbManager::getDatabaseQueue() { return database_.queue(); }

void TDWDbManager::resetForTesting() { database_.close(); }
