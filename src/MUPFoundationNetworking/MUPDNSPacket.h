#pragma once
// The DNS messages of a host look-up (RFC 1035): one query for the IPv4
// addresses of a host, and the reading of the server's answer.
//
// Reading is strict about what identifies the answer (the query's id, the
// response bit, the standard opcode, the one question echoed back) and
// lenient about the records: the answer section is read record by record and
// reading stops at the first record that does not parse, keeping what came
// before it. Compressed names are followed with a bound on the number of
// jumps, so a crafted message cannot loop.
//
// Stateless; every function may be called from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Data.h"

struct MUPDNSRecord {
    static constexpr std::uint16_t kTypeA = 1;
    static constexpr std::uint16_t kTypeCNAME = 5;
    static constexpr std::uint16_t kClassIN = 1;

    std::string name;  ///< owner name, lower-case, without the final dot
    std::uint16_t type = 0;
    std::uint16_t recordClass = 0;
    std::uint32_t ttl = 0;  ///< seconds
    plat::Data data;        ///< the record data as sent
    std::string target;     ///< CNAME: the canonical name (names in data expanded)

    /// A record of class IN with four bytes of data: the dotted-decimal address.
    std::optional<std::string> ipv4Address() const;
};

struct MUPDNSAnswer {
    std::uint16_t id = 0;
    std::uint8_t responseCode = 0;  ///< 0 no error, 3 no such name, ...
    bool truncated = false;
    std::vector<MUPDNSRecord> answers;  ///< the records of the answer section that parsed
};

class MUPDNSPacket {
public:
    MUPDNSPacket() = delete;

    static constexpr std::size_t kMaxNameLength = 253;
    static constexpr std::size_t kMaxLabelLength = 63;

    /// The host as DNS labels: a final dot is dropped, every label must hold 1
    /// to 63 bytes of printable, non-blank characters, the whole name at most
    /// 253. Nothing for a host that cannot be asked for.
    static std::optional<std::vector<std::string>> labelsForHost(std::string_view host);

    /// A recursive query (class IN, type A) for `host` with the given id;
    /// nothing when the host cannot be asked for.
    static std::optional<plat::Data> queryForHost(std::string_view host, std::uint16_t id);

    /// The answer to the query for `host` with `id`; nothing when the message
    /// is not that answer (other id, not a response, another question) or its
    /// header or question does not parse.
    static std::optional<MUPDNSAnswer> parseAnswer(const std::uint8_t* bytes, std::size_t length, std::uint16_t id,
                                                   std::string_view host);
};
