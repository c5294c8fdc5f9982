#pragma once

#include <memory>
#include <string>

#include "MUPFoundationUtils/MUPSQLiteConnection.h"

// Opens a database file the way the emoticon database expects and proves that
// it can be written: the connection is opened read-write (created when
// missing), then "CREATE TABLE IF NOT EXISTS testencrypto (column1 integer)"
// is run. No key is ever applied, so a file that is enciphered or otherwise
// unreadable fails the probe.
//
// Answers true and sets `connection` when the file is open and writable;
// answers false otherwise (`connection` then holds the open connection when
// only the probe failed, else null).
inline bool openMaybeEncrypto(std::shared_ptr<MUPSQLiteConnection>& connection, const std::string& path) {
    auto opened = MUPSQLiteConnection::open(path);
    if (!opened) {
        connection.reset();
        return false;
    }
    connection = std::move(*opened);
    return connection->executeUpdate("CREATE TABLE IF NOT EXISTS testencrypto (column1 integer)").ok();
}
