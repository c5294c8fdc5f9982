#pragma once
// Reads a database file with the independent sqlite3 shell.

#include <string>

#include "support/RunProgram.h"

namespace tdw::test {

/// The shell's output of one statement (list mode, "|" between columns).
inline std::string sqlite3Shell(const std::string& databasePath, const std::string& sql) {
    return plat::test::runProgram({"sqlite3", "-readonly", databasePath, sql}, {.mergeErrors = true}).output;
}

}  // namespace tdw::test
