#pragma once
// The account-service peer (tests/data/account_peer.py) on 127.0.0.1 for the life
// of the object, holding the service's 512-bit private key, and the calls that
// script it and read what it recorded.

#include <string>

#include "account-client/tests/AccountTestSupport.h"
#include "plat/Json.h"
#include "support/PeerProcess.h"

namespace account_test {

class AccountPeer {
public:
    AccountPeer()
        : process_(std::string(APP_SOURCE_DIR) + "/src/account-client/tests/data/account_peer.py",
                   {Keys::shared().service512Private}) {}

    std::string base() const { return process_.base(); }

    /// The recorded requests, oldest first.
    plat::Array log() const {
        auto parsed = plat::Json::parse(run({"curl", "-s", base() + "/_log"}));
        return parsed && parsed->isArray() ? parsed->asArray() : plat::Array();
    }
    /// The last recorded request of `path`, or Nil.
    plat::Value last(const std::string& path) const {
        const plat::Array entries = log();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if ((*it)["path"].asString() == path) return *it;
        }
        return {};
    }
    /// Replaces the answer of `path` (see the peer's description).
    void script(const std::string& path, const std::string& answerJSON) const {
        run({"curl", "-s", "-X", "POST", "--data-binary", "{\"" + path + "\": " + answerJSON + "}",
             base() + "/_script"});
    }
    void release() const { run({"curl", "-s", "-X", "POST", "--data-binary", "{}", base() + "/_release"}); }

private:
    plat::test::PeerProcess process_;
};

}  // namespace account_test
