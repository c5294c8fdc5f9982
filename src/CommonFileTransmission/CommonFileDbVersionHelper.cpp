#include "CommonFileTransmission/CommonFileDbVersionHelper.h"

bool CommonFileDbVersion1::performUpgradeInDb(MUPSQLiteConnection& db, plat::Error* outError) {
    auto status = db.executeUpdate(
        "CREATE TABLE IF NOT EXISTS tb_imcommonfile (dentryId TEXT NOT NULL PRIMARY KEY, downloadState INTEGER, "
        "nReserve1 INTEGER, nReserve2 INTEGER, nReserve3 INTEGER, nReserve4 INTEGER, nReserve5 INTEGER, "
        "sReserve1 TEXT, sReserve2 TEXT, sReserve3 TEXT, sReserve4 TEXT, sReserve5 TEXT)");
    if (!status.ok()) {
        if (outError) *outError = status.error();
        return false;
    }
    return true;
}

bool CommonFileDbVersionHelper::performUpgradeFromVersion(std::uint64_t version, MUPSQLiteConnection& db) {
    for (const auto& model : dataModels_) {
        if (model->version() > version && !model->performUpgradeInDb(db, nullptr)) return false;
    }
    return true;
}
