#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "MUPFoundationUtils/MUPSQLiteConnection.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "plat/Error.h"

// The serial database queue of one database file: its one connection, used
// in turns. A turn runs on the calling thread and holds the connection until
// it ends, so no other thread's statement can run inside it. Turns are
// re-entrant: work inside a turn (for example inside a transaction) may call
// operations that take a turn themselves.
//
// Thread safety: every member may be called from any thread.
class MUPSQLiteQueue {
public:
    // The queue of a database file, opened (and created when missing) now.
    static plat::Result<std::shared_ptr<MUPSQLiteQueue>> open(const std::string& path);
    // The same, null when the file cannot be opened.
    static std::shared_ptr<MUPSQLiteQueue> databaseQueueWithPath(const std::string& path);

    const std::string& path() const { return connection_->path(); }

    // One turn: runs `work(connection)` and answers what it answers.
    template <class F>
    auto inDatabase(F&& work) -> std::invoke_result_t<F&, MUPSQLiteConnection&> {
        auto turn = connection_->beginTurn();
        return work(*connection_);
    }

    // One transaction held as one turn: "begin exclusive transaction", then
    // `work(connection, rollback)`, then "rollback transaction" when the work
    // set `rollback`, else "commit transaction" (and a rollback when the
    // commit fails). Answers the failure of any of the three statements; the
    // work is not called when the transaction cannot begin. Transactions do
    // not nest: beginning one inside another fails.
    plat::Status inTransaction(const std::function<void(MUPSQLiteConnection&, bool& rollback)>& work);

    // True while the calling thread is inside a turn of this queue.
    bool isInTurnOnCurrentThread() const { return connection_->isInTurnOnCurrentThread(); }

    explicit MUPSQLiteQueue(std::shared_ptr<MUPSQLiteConnection> connection);

private:
    std::shared_ptr<MUPSQLiteConnection> connection_;
};
