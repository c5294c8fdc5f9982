#pragma once
// A python3 DNS responder (data/dns_responder.py) on 127.0.0.1, started for
// one test: it tells its port, and every query it receives (printed before it
// answers, so a query that has been answered is always counted). It dies
// with the test (see plat::test::PeerProcess).

#include <chrono>
#include <string>
#include <vector>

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

}  // namespace mupnet::test
