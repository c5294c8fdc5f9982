#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/RecordedRequest.h"

namespace plat::test {

class Gate;

/// A scripted answer of the TestServer.
///
/// The body goes out as it is, with Content-Length, unless `pieces` is set: then the
/// pieces are written one after another (as chunks with `chunkedEncoding`, else under
/// one Content-Length), `pieceDelay` apart. The server never compresses or slices an
/// answer by itself; `gzip` compresses the body here and says so in Content-Encoding.
struct Reply {
    int status = 200;
    HeaderList headers{};
    std::string contentType{};  ///< Content-Type, unless `headers` names one; none when empty
    std::string body{};
    std::vector<std::string> pieces{};  ///< when not empty: the body, written piece by piece
    bool chunkedEncoding = false;       ///< pieces as "Transfer-Encoding: chunked"
    std::chrono::milliseconds pieceDelay{0};
    std::chrono::milliseconds delay{0};     ///< wait before answering (on the server's thread)
    std::shared_ptr<Gate> gate{};           ///< hold the answer until the gate lets it pass
    std::optional<std::size_t> cutAfter{};  ///< close the connection after this many body bytes (of more)
    bool drop = false;                      ///< close the connection without answering at all
    bool gzip = false;                      ///< gzip the body and add "Content-Encoding: gzip"

    static Reply text(std::string body, int status = 200, std::string contentType = "text/plain; charset=utf-8");
    static Reply json(std::string body, int status = 200);
    static Reply bytes(std::string body, std::string contentType = "application/octet-stream");
    static Reply empty(int status);
    /// `status` with a Location header (absolute URL or path).
    static Reply redirect(std::string location, int status = 302);
    /// Closes the connection without sending a byte of an answer.
    static Reply dropConnection();

    Reply& withHeader(std::string name, std::string value);
    Reply& heldBy(std::shared_ptr<Gate> holdingGate);
    Reply& delayedBy(std::chrono::milliseconds wait);
    Reply& gzipped();
    Reply& cutAfterBytes(std::size_t count);
    Reply& inPieces(std::vector<std::string> bodyPieces, bool chunked = true,
                    std::chrono::milliseconds between = std::chrono::milliseconds(0));

    /// All body bytes in order (the pieces joined when there are pieces).
    std::string fullBody() const;
};

/// Bytes served by TestServer::serve() for GET and HEAD, with single byte ranges:
/// "bytes=a-b", "bytes=a-" and "bytes=-n" give 206 with Content-Range, a range that
/// starts at or past the end gives 416 with "Content-Range: bytes */<size>"; several
/// ranges or an unreadable Range header give the whole resource with 200 (but a Range
/// that cpp-httplib itself finds malformed, such as "bytes=20-10", is answered 416 by
/// the library before the script is asked).
struct Resource {
    std::string content{};  ///< the bytes served, unless `file` is set
    std::string file{};     ///< path of a file read at every request (so tests may change it)
    std::string contentType = "application/octet-stream";
    HeaderList headers{};                                   ///< extra header fields of every answer (ETag, ...)
    bool honourRange = true;                                ///< false: every request gets the whole resource with 200
    std::optional<std::size_t> cutAfter{};                  ///< close the connection after this many body bytes ...
    std::size_t cutAnswers = static_cast<std::size_t>(-1);  ///< ... for this many answers, the first ones

    /// The answer to `request`; `answerIndex` counts this resource's earlier answers.
    Reply answer(const RecordedRequest& request, std::size_t answerIndex) const;
};

}  // namespace plat::test
