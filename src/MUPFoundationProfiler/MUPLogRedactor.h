#pragma once

#include <string>
#include <string_view>

// Masks secrets in text that is about to be logged or uploaded as a record.
//
// The values of these names are replaced by kMask wherever they appear as
// "name=value", "name: value", "name = value;" or JSON "\"name\": \"value\""
// (names compared without regard to case):
//   header fields: Authorization, X-Vorn-Authorization, Cookie, Set-Cookie,
//                  Set-Cookie2 (the value runs to the end of the line, a ';',
//                  a '}' or its closing quote);
//   query and JSON keys: session, access_token, accessToken, mac_key, token,
//                  sign, sid, password, refresh_token, client_secret,
//                  package_key, app_key (the value runs to the next
//                  delimiter: & ; , # blank quote or bracket);
//   the path segment after "/tokens/";
//   the password of an address's user information ("http://user:***@host").
// The bare JSON literals null, true and false are left as they are. Keys stay
// in place, so readers of a record still parse it.
//
// Stateless and thread safe.
class MUPLogRedactor {
public:
    MUPLogRedactor() = delete;

    static constexpr std::string_view kMask = "***";

    // The text with every secret value masked.
    static std::string redact(std::string_view text);
    // True when redact() would change nothing (cheap pre-check).
    static bool isClean(std::string_view text);
};
