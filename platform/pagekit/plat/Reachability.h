#pragma once

// Internet reachability as the pages see it: not reachable, mobile or Wi-Fi.
// A thin wrapper over plat_net's NetworkReachability: `startNotifier` begins
// watching; every change posts kReachabilityChangedNotification (the sender
// is none, the user information holds the status under "status" as an
// integer). Tests flip the status with `setStatusForTesting`.

#include <memory>
#include <string>

#include "plat/NetworkReachability.h"
#include "plat/Subscription.h"

namespace plat {

enum class InternetStatus { NotReachable = 0, Mobile = 1, WiFi = 2 };

inline constexpr const char* kReachabilityChangedNotification = "kPageKitReachabilityChangedNotification";

class Reachability {
public:
    static Reachability& shared();

    InternetStatus internetStatus() const;
    bool isReachable() const { return internetStatus() != InternetStatus::NotReachable; }

    void startNotifier();
    void stopNotifier();
    bool isNotifying() const { return notifying_; }

    // Sets the watched status (the change is reported as a real one).
    void setStatusForTesting(InternetStatus status);

private:
    Reachability();
    void changed(ReachabilityStatus status);

    NetworkReachability reachability_;
    Subscription subscription_;
    bool notifying_ = false;
};

}  // namespace plat
