#pragma once
// Where and how DNS optimisation asks: the primary and the secondary public
// recursive resolver, the port used when a server text names none, the
// retransmission interval and the number of attempts per server.
//
// A server text is an IPv4 address, optionally followed by ":" and a port
// ("127.0.0.1:5300"), so tests can point the look-ups at a local responder.
//
// Thread safety: every member may be called from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct MUPDNSServerEndpoint {
    std::string address;  ///< dotted-decimal IPv4
    std::uint16_t port = 53;
};

class MUPDNSResolverSettings {
public:
    MUPDNSResolverSettings() = delete;

    static constexpr const char* kDefaultPrimaryServer = "8.8.8.8";
    static constexpr const char* kDefaultSecondaryServer = "1.1.1.1";
    static constexpr std::uint16_t kDefaultPort = 53;
    static constexpr double kDefaultRetransmissionInterval = 3.0;
    static constexpr int kDefaultAttempts = 2;

    static std::string primaryServer();
    static void setPrimaryServer(std::string server);
    static std::string secondaryServer();
    static void setSecondaryServer(std::string server);
    static std::uint16_t port();
    static void setPort(std::uint16_t port);
    /// Seconds to wait for an answer before the query is sent again (at least 0.01).
    static double retransmissionInterval();
    static void setRetransmissionInterval(double seconds);
    /// Queries sent to one server before it counts as silent (1 to 5).
    static int attempts();
    static void setAttempts(int attempts);

    /// Back to the defaults above.
    static void reset();

    /// The endpoint of a server text; nothing when the address is not a
    /// dotted-decimal IPv4 address or the port is not 1 to 65535.
    static std::optional<MUPDNSServerEndpoint> endpointForServer(std::string_view server);
};
