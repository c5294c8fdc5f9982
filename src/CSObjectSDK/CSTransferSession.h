#pragma once
// What uploads and downloads of the object service share: taking a session
// from the provider, building a service address with a properly encoded
// query, and recognising the service's "session expired" answer.
//
// Thread safety: stateless; callable from any thread.

#include <memory>
#include <optional>
#include <string>

#include "CSObjectSDK/IGetSession.h"
#include "plat/Error.h"
#include "plat/Value.h"

namespace CSTransferSession {

/// Times the provider is asked while it answers nothing.
inline constexpr int kSessionQueries = 3;
/// Times an answer of an expired session is retried with a fresh session.
inline constexpr int kMaxSessionRetries = 3;

/// The provider's session, asked at most `queries` times while it answers
/// nothing; nothing without a provider or when every answer was empty.
std::optional<std::string> take(const std::shared_ptr<IGetSession>& provider, int queries = kSessionQueries);

/// `base` + "/" + `endpoint` + "?" + the query of `items` (each value
/// percent-encoded as a query component).
std::string address(const std::string& base, const std::string& endpoint, const plat::Dictionary& items);

/// Whether the service's answer text says the session has expired.
bool isExpiredAnswer(const std::string& answerText);

/// The answer body that a failed request's error carries, as text.
std::string answerTextOf(const plat::Error& error);

}  // namespace CSTransferSession
