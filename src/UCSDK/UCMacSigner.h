#pragma once
// The MAC signature of a request with a user's MAC token.
//
//   nonce = <milliseconds since 1970 of the server-adjusted clock> ":"
//           <8 characters from A-Z, a-z, 0-9, cryptographically random>
//   mac   = Base64( HMAC-SHA256( MAC key,
//               nonce "\n" METHOD "\n" request URI "\n" host "\n" ) )
//   value = MAC id="<access token>",nonce="<nonce>",mac="<mac>"
//
// The method is upper-cased; the request URI is the percent-encoded path as
// sent ("/" when empty) with "?" and the query when there is one; the host is
// the request's "Host" header, else the URL's host with ":port" only when the
// URL names a port. Output style 1 gives the same three values as the JSON
// object {"id", "nonce", "mac"}.
//
// Signing fails (nullopt) for a token that cannot sign (no access token or
// MAC key), an algorithm other than HMAC-SHA256, a request without a URL, or
// a value that would break the header (a quote, a backslash or a control
// character in the access token).
//
// Thread safety: stateless; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plat/URLRequest.h"

class UCMacToken;

enum class UCMacOutputStyle : std::uint8_t {
    Header = 0,  ///< the "Authorization" value
    JSON = 1,    ///< {"id", "nonce", "mac"}
};

class UCMacSigner {
public:
    UCMacSigner() = delete;

    static constexpr std::size_t kNonceRandomLength = 8;

    struct Signature {
        std::string id;
        std::string nonce;
        std::string mac;
    };

    /// "<milliseconds>:<8 random letters and digits>"; nullopt when the
    /// secure generator fails (there is no weaker fallback).
    static std::optional<std::string> makeNonce(std::int64_t milliseconds);
    /// 8 characters of A-Z, a-z and 0-9 from the secure generator.
    static std::optional<std::string> randomNonceSuffix();

    /// The request URI signed: path and query as sent.
    static std::string requestURI(const plat::URLRequest& request);
    /// The host signed: "Host" header, else host[:port] of the URL.
    static std::string requestHost(const plat::URLRequest& request);

    /// The Base64 MAC over the four fields; nullopt for an unsupported
    /// algorithm.
    static std::optional<std::string> mac(const UCMacToken& token, std::string_view nonce, std::string_view method,
                                          std::string_view requestURI, std::string_view host);

    /// The signature of `request` at `milliseconds` (server-adjusted).
    static std::optional<Signature> sign(const UCMacToken& token, const plat::URLRequest& request,
                                         std::int64_t milliseconds);

    /// The signature in the chosen output style.
    static std::string format(const Signature& signature, UCMacOutputStyle style);
};
