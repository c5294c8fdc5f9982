#pragma once
// A python3 DNS responder (data/dns_responder.py) on 127.0.0.1, started for
// one test: it tells its port, and every query it receives (printed before it
// answers, so a query that has been answered is always counted). It dies
// with the test (see plat::test::PeerProcess).

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

#include "plat/UniqueFd.h"
#include "support/PeerProcess.h"

namespace mupnet::test {

class DnsResponder {
public:
    explicit DnsResponder(std::vector<std::string> arguments)
        : process_(std::string(APP_TEST_DATA_DIR) + "/dns_responder.py", arguments, {.keepOutput = true}) {}

    int port() const { return process_.port(); }
    std::string server() const { return "127.0.0.1:" + std::to_string(process_.port()); }

    /// The names asked for so far.
    const std::vector<std::string>& queries() {
        while (auto line = process_.nextLine(std::chrono::milliseconds(0))) {
            auto space = line->rfind(' ');
            queries_.push_back(line->substr(space + 1));
        }
        return queries_;
    }
    std::size_t queryCount() { return queries().size(); }

private:
    plat::test::PeerProcess process_;
    std::vector<std::string> queries_;
};

// A UDP port on 127.0.0.1 that nobody listens on (bound, then closed).
inline int closedUdpPort() {
    plat::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

}  // namespace mupnet::test
