#pragma once
// The python3 user-centre peer (data/uc_peer.py) as a child process of a
// test: started on an ephemeral 127.0.0.1 port read from its first line of
// output, killed when the object goes and dying with the test (see
// plat::test::PeerProcess).

#include <memory>
#include <string>
#include <vector>

#include "TDWDataLayer/TDWRestDao.h"
#include "plat/Json.h"
#include "support/PeerProcess.h"

namespace uc::test {

/// A data-access object for the peer's control and log paths.
class PeerPathDao : public TDWRestDao {
public:
    explicit PeerPathDao(std::string url) : url_(std::move(url)) {}
    std::string resourceURI() const override { return url_; }

private:
    std::string url_;
};

class UCPeer {
public:
    /// data/uc_peer.py with `options`.
    explicit UCPeer(std::vector<std::string> options = {})
        : UCPeer(APP_TEST_DATA_DIR "/uc_peer.py", std::move(options)) {}
    /// Another peer script of the same protocol (first line of output: the port;
    /// "/_control" and "/_log" paths) with `options`.
    UCPeer(const std::string& script, std::vector<std::string> options) : process_(script, options) {}

    int port() const { return process_.port(); }
    std::string baseURL() const { return process_.base(); }

    /// POST /_control with `command`; the peer's state after it.
    plat::Value control(const plat::Dictionary& command) {
        plat::Error error;
        return std::make_shared<PeerPathDao>(baseURL() + "/_control")
            ->post(plat::Value(command), plat::Value(), "", &error);
    }
    /// Every API request the peer saw, oldest first.
    plat::Array log() {
        plat::Error error;
        return std::make_shared<PeerPathDao>(baseURL() + "/_log")->get(plat::Value(), "", &error).asArray();
    }
    /// The API requests whose target begins with `prefix`.
    plat::Array requestsTo(const std::string& method, const std::string& prefix) {
        plat::Array found;
        for (const auto& entry : log()) {
            if (entry["method"].asString() == method && entry["target"].asString().rfind(prefix, 0) == 0) {
                found.push_back(entry);
            }
        }
        return found;
    }

private:
    plat::test::PeerProcess process_;
};

}  // namespace uc::test
