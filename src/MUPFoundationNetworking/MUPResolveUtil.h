#pragma once
// The DNS query of DNS optimisation: one A query for a host, over UDP, to one
// resolver, answered with the IPv4 addresses of the answer section.
//
// The query goes to the server's address and port (MUPDNSResolverSettings)
// from a connected UDP socket with a random id; it is sent again after the
// retransmission interval, up to the configured attempts. Datagrams that are
// not the answer to this query (another id or question) are ignored; a
// refused port ends the look-up at once. Every A record of the answer
// section counts (also those behind a CNAME); the last one's time-to-live
// wins; private addresses (10/8, 172.16/12, 192.168/16) are left out.
//
// Synchronous: blocks the calling thread; each call has its own socket, so
// calls may run on several threads at once.

#include <memory>
#include <string>

#include "MUPFoundationNetworking/MUPHostEntity.h"

class MUPResolveUtil {
public:
    MUPResolveUtil() = delete;

    /// The size of the buffer that receives an answer.
    static constexpr std::size_t kAnswerBufferSize = 512;

    /// The entity of the answer, or nothing when the query failed, the answer
    /// did not parse, its time-to-live is 0 or no public address remained.
    static std::shared_ptr<MUPHostEntity> resolveHost(const std::string& host, const std::string& server);
};
