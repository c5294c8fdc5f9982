#pragma once

#include <string_view>

#include "plat/Error.h"

struct sqlite3;

// Errors of the SQLite wrapper: the domain "MUPSQLiteErrorDomain" with
// SQLite's extended result code as the code and SQLite's message as the
// localized description.
inline constexpr const char* kMUPSQLiteErrorDomain = "MUPSQLiteErrorDomain";

// Codes of the wrapper's own refusals (outside SQLite's code range).
enum MUPSQLiteErrorCode : int {
    MUPSQLiteErrorUnsupportedArgument = 1001,  // a value that cannot be bound
    MUPSQLiteErrorArgumentCount = 1002,        // placeholders and arguments differ in number
    MUPSQLiteErrorClosed = 1003,               // the cursor or connection is closed
    MUPSQLiteErrorInvalidIdentifier = 1004,    // a table or column name the caller may not use
};

// The error of the last failed call on `db` (SQLite's code and message),
// with `context` (the SQL text, for example) under "MUPSQLiteStatement".
plat::Error mupSQLiteError(sqlite3* db, int code, std::string_view context = {});
// A wrapper refusal with a description.
plat::Error mupSQLiteRefusal(MUPSQLiteErrorCode code, std::string_view description);
