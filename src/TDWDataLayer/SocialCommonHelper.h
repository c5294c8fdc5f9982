#pragma once
// Fills the signed-in user's placeholders into addresses that pages and
// services hand out.

#include <string>

class SocialCommonHelper {
public:
    SocialCommonHelper() = delete;

    /// The empty text for an empty address; an address whose scheme and host
    /// are not a configured service host (TDWEnvironment::isServiceURL) comes
    /// back unchanged; otherwise the address with
    /// "#uid#", "#user_id#", "${uid}" and "${user_id}" replaced by the user id,
    /// "${nickname}" by the percent-encoded nickname (the user id when none is
    /// cached) and "${auth}" by the percent-encoded authorisation value the
    /// request signer gives for a GET of the address's scheme and host. A
    /// placeholder without a value (nobody signed in, or a host the signer
    /// does not sign for) stays as it is; an address without placeholders
    /// comes back unchanged.
    static std::string addressAuthReplace(const std::string& address);
};
