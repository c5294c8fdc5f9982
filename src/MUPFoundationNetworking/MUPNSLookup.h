#pragma once
// A look-up of a host against one DNS server; a found answer is stored in
// the shared address cache (MUPDNSManager) under the host.
//
// Thread safety: the server text is guarded; look-ups block the calling
// thread and may run on several threads at once.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class MUPNSLookup {
public:
    /// A look-up against `server` (an IPv4 address text, optionally with
    /// ":port"); an empty text means the primary resolver.
    static std::shared_ptr<MUPNSLookup> initWithDNSServer(std::string server);
    explicit MUPNSLookup(std::string server = {});

    std::string dnsServerAddress() const;
    void setDnsServerAddress(std::string server);

    /// The preferred address of the answer, or nothing.
    std::optional<std::string> getIPAddressWithDomain(const std::string& host);
    /// The addresses of the answer, or nothing.
    std::optional<std::vector<std::string>> getIPsAddressWithDomain(const std::string& host);

private:
    mutable std::mutex mutex_;
    std::string server_;
};
