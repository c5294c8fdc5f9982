#include "MUPFoundationUtils/MUPSQLiteQueue.h"

#include <exception>

plat::Result<std::shared_ptr<MUPSQLiteQueue>> MUPSQLiteQueue::open(const std::string& path) {
    auto connection = MUPSQLiteConnection::open(path);
    if (!connection) return connection.error();
    return std::make_shared<MUPSQLiteQueue>(std::move(*connection));
}

std::shared_ptr<MUPSQLiteQueue> MUPSQLiteQueue::databaseQueueWithPath(const std::string& path) {
    auto queue = open(path);
    return queue ? std::move(*queue) : nullptr;
}

MUPSQLiteQueue::MUPSQLiteQueue(std::shared_ptr<MUPSQLiteConnection> connection) : connection_(std::move(connection)) {}

plat::Status MUPSQLiteQueue::inTransaction(const std::function<void(MUPSQLiteConnection&, bool& rollback)>& work) {
    auto turn = connection_->beginTurn();
    if (auto begun = connection_->executeUpdate("begin exclusive transaction"); !begun) return begun;
    bool rollback = false;
    try {
        work(*connection_, rollback);
    } catch (...) {
        (void)connection_->executeUpdate("rollback transaction");
        throw;
    }
    if (rollback) return connection_->executeUpdate("rollback transaction");
    if (auto committed = connection_->executeUpdate("commit transaction"); !committed) {
        (void)connection_->executeUpdate("rollback transaction");
        return committed;
    }
    return {};
}
