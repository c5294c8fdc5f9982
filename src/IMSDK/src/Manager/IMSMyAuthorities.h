#pragma once
// Whether the signed-in user may place phone calls, asked of the messaging
// tools at every call. Blocks its caller for one HTTP request: call it from a
// background queue.

#include <memory>

class IMSMyAuthorities {
public:
    static std::shared_ptr<IMSMyAuthorities> sharedInstance();

    /// YES exactly when the request succeeded and its "PHONE_CALL", read as
    /// text, is "1".
    bool hasPhoneCallAuthority();

private:
    IMSMyAuthorities() = default;
};
