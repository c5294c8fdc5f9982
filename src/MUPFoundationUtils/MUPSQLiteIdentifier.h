#pragma once

#include <string>
#include <string_view>

// SQL text pieces made safe for names and literals that come from data.

// `name` as a quoted SQL identifier: in double quotes, inner double quotes
// doubled ("my ""table""").
std::string mupQuotedIdentifier(std::string_view name);

// `text` as an SQL string literal: in single quotes, inner single quotes
// doubled ('O''Neil').
std::string mupQuotedLiteral(std::string_view text);

// True for a name that needs no quotes: an ASCII letter or "_" followed by
// ASCII letters, digits or "_", and not an SQL keyword.
bool mupIsPlainIdentifier(std::string_view name);

// The name bare when it is plain, else quoted.
std::string mupIdentifierText(std::string_view name);
