#pragma once
// The statements on one user's transfer-state table "tb_imcommonfile".
//
// Every operation returns at once: it moves onto the owner's action queue,
// runs its statement in the database queue there, and posts its completion
// to the main queue, so statements run, and completions arrive, in the order
// the operations were issued. Without a database every completion is still
// called: an error for saves and deletes, an empty list for queries.
//
// Thread safety: every member may be called from any thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonFileTransmission/CommonFileDatabaseManager.h"
#include "CommonFileTransmission/CommonFileInfo.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "plat/Object.h"

class CommonFileDB : public plat::Object {
public:
    using List = std::vector<std::shared_ptr<CommonFileInfo>>;
    using ErrorCompletion = std::function<void(const std::optional<plat::Error>&)>;
    using ListCompletion = std::function<void(const List&)>;

    explicit CommonFileDB(std::shared_ptr<ICommonFileDbDataSource> databaseSource)
        : databaseSource_(std::move(databaseSource)) {}
    std::string className() const override { return "CommonFileDB"; }

    void saveCommonFile(const std::shared_ptr<CommonFileInfo>& file, ErrorCompletion completion);
    void deleteCommonFileWithDbDentryId(const std::string& dbDentryId, ErrorCompletion completion);
    void queryCommonFileListWithDbDentryIdList(const std::vector<std::string>& keys, ListCompletion completion);
    void queryCommonFileListWithMd5List(const std::vector<std::string>& md5List, ListCompletion completion);
    /// One record per row, in row order; closes the cursor.
    static List getCommonFileListFromResultSet(MUPSQLiteCursor& resultSet);

private:
    void update(std::string sql, plat::Array arguments, ErrorCompletion completion);
    void query(const std::string& column, const std::vector<std::string>& values, ListCompletion completion);

    std::shared_ptr<ICommonFileDbDataSource> databaseSource_;
};
