#pragma once
// Where the signed-in session survives the process: the platform keychain
// (an encrypted file store; nothing written here is ever in clear on disk).
//
// Items of the keychain service "com.qj.kxp.ucsdk":
//   "mac_token"            the session: JSON {"token": <UCMacToken stored
//                          form>, "user": <user record JSON>, "third_party":
//                          bool (the sign-in went through an external
//                          account), "clock_offset": seconds the server's
//                          clock was ahead}
//   "recent_login_account" the last login name (UTF-8 text)
//
// Thread safety: any thread (the keychain serialises its own access).

#include <memory>
#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/Value.h"

class UCMacToken;

struct UCStoredSession {
    std::shared_ptr<UCMacToken> token;
    plat::Value user;  ///< the user record's JSON dictionary (Nil when none)
    bool thirdParty = false;
    double clockOffset = 0;  ///< seconds the server was ahead when stored
};

class UCTokenStore {
public:
    UCTokenStore() = delete;

    static constexpr const char* kService = "com.qj.kxp.ucsdk";
    static constexpr const char* kSessionAccount = "mac_token";
    static constexpr const char* kRecentAccount = "recent_login_account";

    static plat::Status saveSession(const UCStoredSession& session);
    /// The stored session; nullopt when none is stored or it cannot be read
    /// (a damaged item is deleted).
    static std::optional<UCStoredSession> loadSession();
    /// Whether a session is stored (without decoding it).
    static bool hasSession();
    /// Deletes the stored session; deleting nothing is no failure.
    static plat::Status deleteSession();

    static plat::Status setRecentLoginAccount(const std::string& account);
    /// The last login name, empty when none.
    static std::string recentLoginAccount();
    static plat::Status deleteRecentLoginAccount();
};
