#include "CommonFileTransmission/CommonFileDB.h"

#include "plat/DispatchQueue.h"

namespace {

plat::Error noDatabaseError() {
    return plat::Error::make("CommonFileDBDomain", 1, "The transfer-state database is not open.");
}

plat::Value textOrNull(const std::string& text) { return text.empty() ? plat::Value::null() : plat::Value(text); }

}  // namespace

void CommonFileDB::saveCommonFile(const std::shared_ptr<CommonFileInfo>& file, ErrorCompletion completion) {
    if (!file) return;
    const auto pathInfo = file->getDbPathInfo();
    plat::Array arguments = {plat::Value(file->dbDentryId),
                             plat::Value(static_cast<std::int64_t>(file->downloadState())),
                             textOrNull(file->md5),
                             pathInfo.dbPath ? plat::Value(*pathInfo.dbPath) : plat::Value::null(),
                             plat::Value(pathInfo.dbPathType),
                             plat::Value(static_cast<std::int64_t>(file->totalBytesRead)),
                             plat::Value(static_cast<std::int64_t>(file->totalBytesExpectedToRead))};
    update(
        "INSERT OR REPLACE INTO tb_imcommonfile (dentryId, downloadState, sReserve1, sReserve2, nReserve1, nReserve2, "
        "nReserve3) VALUES (?, ?, ?, ?, ?, ?, ?)",
        std::move(arguments), std::move(completion));
}

void CommonFileDB::deleteCommonFileWithDbDentryId(const std::string& dbDentryId, ErrorCompletion completion) {
    update("DELETE FROM tb_imcommonfile WHERE dentryId = ?", {plat::Value(dbDentryId)}, std::move(completion));
}

void CommonFileDB::queryCommonFileListWithDbDentryIdList(const std::vector<std::string>& keys,
                                                         ListCompletion completion) {
    query("dentryId", keys, std::move(completion));
}

void CommonFileDB::queryCommonFileListWithMd5List(const std::vector<std::string>& md5List, ListCompletion completion) {
    query("sReserve1", md5List, std::move(completion));
}

void CommonFileDB::update(std::string sql, plat::Array arguments, ErrorCompletion completion) {
    auto source = databaseSource_;
    auto actions = source ? source->dbActionQueue() : nullptr;
    auto work = [source, sql = std::move(sql), arguments = std::move(arguments), completion = std::move(completion)] {
        std::optional<plat::Error> error;
        auto db = source ? source->dataBaseQueue() : nullptr;
        if (!db) {
            error = noDatabaseError();
        } else {
            auto status = db->inDatabase([&](MUPSQLiteConnection& c) { return c.executeUpdate(sql, arguments); });
            if (!status.ok()) error = status.error();
        }
        if (completion) plat::DispatchQueue::main()->async([completion, error] { completion(error); });
    };
    if (actions) {
        actions->async(std::move(work));
    } else {
        work();
    }
}

void CommonFileDB::query(const std::string& column, const std::vector<std::string>& values, ListCompletion completion) {
    auto source = databaseSource_;
    auto actions = source ? source->dbActionQueue() : nullptr;
    auto work = [source, column, values, completion = std::move(completion)] {
        List list;
        auto db = source ? source->dataBaseQueue() : nullptr;
        if (db && !values.empty()) {
            std::string placeholders;
            plat::Array arguments;
            for (const auto& value : values) {
                placeholders += placeholders.empty() ? "?" : ", ?";
                arguments.emplace_back(value);
            }
            const std::string sql = "SELECT * FROM tb_imcommonfile WHERE " + column + " IN (" + placeholders + ")";
            db->inDatabase([&](MUPSQLiteConnection& c) {
                auto cursor = c.executeQuery(sql, arguments);
                if (cursor) list = getCommonFileListFromResultSet(**cursor);
            });
        }
        if (completion) plat::DispatchQueue::main()->async([completion, list] { completion(list); });
    };
    if (actions) {
        actions->async(std::move(work));
    } else {
        work();
    }
}

CommonFileDB::List CommonFileDB::getCommonFileListFromResultSet(MUPSQLiteCursor& resultSet) {
    List list;
    while (resultSet.next()) {
        auto file = std::make_shared<CommonFileInfo>();
        file->dbDentryId = resultSet.stringForColumn("dentryId").value_or("");
        file->setDownloadState(resultSet.unsignedLongLongIntForColumn("downloadState"));
        file->md5 = resultSet.stringForColumn("sReserve1").value_or("");
        file->localPath = CommonFileInfo::getLocalPathForDbPath(resultSet.stringForColumn("sReserve2"),
                                                                resultSet.longLongIntForColumn("nReserve1"));
        file->totalBytesRead = resultSet.unsignedLongLongIntForColumn("nReserve2");
        file->totalBytesExpectedToRead = resultSet.unsignedLongLongIntForColumn("nReserve3");
        list.push_back(std::move(file));
    }
    resultSet.close();
    return list;
}
