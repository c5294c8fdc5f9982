#include "MUPFoundationNetworking/MUPResolveUtil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <span>

#include "MUPFoundationNetworking/MUPDNSPacket.h"
#include "MUPFoundationNetworking/MUPDNSResolverSettings.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/SecureRandom.h"
#include "plat/UniqueFd.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

std::uint16_t randomQueryId() {
    std::array<std::uint8_t, 2> bytes{};
    if (!plat::secureRandomFill(std::span<std::uint8_t>(bytes)).ok()) {
        auto ticks = static_cast<std::uint64_t>(SteadyClock::now().time_since_epoch().count());
        return static_cast<std::uint16_t>(ticks ^ (ticks >> 16));
    }
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

plat::UniqueFd connectedSocket(const MUPDNSServerEndpoint& endpoint) {
    plat::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd) return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    if (::inet_pton(AF_INET, endpoint.address.c_str(), &address.sin_addr) != 1) return {};
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return {};
    return fd;
}

enum class Wait { Answer, Timeout, Failed };

// Waits for the answer to (id, host) until `deadline`; datagrams that are
// not that answer are read and dropped.
Wait awaitAnswer(int fd, std::uint16_t id, const std::string& host, SteadyClock::time_point deadline,
                 MUPDNSAnswer& out) {
    std::array<std::uint8_t, MUPResolveUtil::kAnswerBufferSize> buffer{};
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) return Wait::Timeout;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Wait::Failed;
        }
        if (ready == 0) return Wait::Timeout;
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return Wait::Failed;  // a refused port (ICMP unreachable) among others
        }
        auto answer = MUPDNSPacket::parseAnswer(buffer.data(), static_cast<std::size_t>(n), id, host);
        if (!answer) continue;
        out = std::move(*answer);
        return Wait::Answer;
    }
}

}  // namespace

std::shared_ptr<MUPHostEntity> MUPResolveUtil::resolveHost(const std::string& host, const std::string& server) {
    auto endpoint = MUPDNSResolverSettings::endpointForServer(server);
    if (!endpoint) return nullptr;
    std::uint16_t id = randomQueryId();
    auto query = MUPDNSPacket::queryForHost(host, id);
    if (!query) return nullptr;
    plat::UniqueFd fd = connectedSocket(*endpoint);
    if (!fd) return nullptr;

    auto interval = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(MUPDNSResolverSettings::retransmissionInterval()));
    int attempts = MUPDNSResolverSettings::attempts();
    MUPDNSAnswer answer;
    Wait outcome = Wait::Timeout;
    for (int attempt = 0; attempt < attempts && outcome == Wait::Timeout; ++attempt) {
        if (::send(fd.get(), query->data(), query->size(), 0) != static_cast<ssize_t>(query->size())) {
            outcome = Wait::Failed;
            break;
        }
        outcome = awaitAnswer(fd.get(), id, host, SteadyClock::now() + interval, answer);
    }
    if (outcome != Wait::Answer) {
        MUPLogDebug("DNS query to %@ %@", server, outcome == Wait::Timeout ? "timed out" : "failed");
        return nullptr;
    }
    if (answer.responseCode != 0) return nullptr;

    std::uint32_t ttl = 0;
    std::vector<std::string> kept;
    for (const auto& record : answer.answers) {
        auto address = record.ipv4Address();
        if (!address) continue;
        ttl = record.ttl;
        if (address->empty() || mup_stringIsInternalIPV4(*address)) continue;
        kept.push_back(std::move(*address));
    }
    if (ttl == 0 || kept.empty()) return nullptr;
    return MUPHostEntity::hostEntifyWithIpAddress(std::move(kept), static_cast<double>(ttl));
}
