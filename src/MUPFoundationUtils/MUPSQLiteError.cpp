#include "MUPFoundationUtils/MUPSQLiteError.h"

#include <sqlite3.h>

#include <string>

plat::Error mupSQLiteError(sqlite3* db, int code, std::string_view context) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    plat::Dictionary info{{plat::kLocalizedDescriptionKey, plat::Value(std::string(message ? message : ""))}};
    if (!context.empty()) info.set("MUPSQLiteStatement", plat::Value(context));
    return plat::Error(kMUPSQLiteErrorDomain, code, std::move(info));
}

plat::Error mupSQLiteRefusal(MUPSQLiteErrorCode code, std::string_view description) {
    return plat::Error::make(kMUPSQLiteErrorDomain, code, description);
}
