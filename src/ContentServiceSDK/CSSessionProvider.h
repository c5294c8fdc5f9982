#pragma once
// The source of the signed-in user's content-service session. The user
// centre implements it and installs it on CSContentServiceManager; the
// content-service client asks it whenever it forms an address that needs a
// session and no session was handed in.
//
// Thread safety: implementations must accept calls from any thread. The call
// may block (a session can need an exchange with the user centre), so it is
// never made on the main thread.

#include <string>

#include "plat/Error.h"

class CSSessionProvider {
public:
    virtual ~CSSessionProvider() = default;
    /// The current session text, or the reason none can be issued (no user
    /// signed in, the user centre refused). Never an empty text on success.
    virtual plat::Result<std::string> contentServiceSession() = 0;
};
