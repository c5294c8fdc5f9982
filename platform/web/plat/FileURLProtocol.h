#pragma once
// Loads "file" addresses for the URL loading system: the file's bytes with
// a MIME type guessed from its extension. Only local files ("file:///path"
// or "file://localhost/path"); a folder, a missing file or an unreadable one
// fails with the URL error the platform uses for it.
//
// Web views add this handler to their sessions (it is not registered
// process-wide).

#include "plat/URLProtocol.h"

namespace plat {

class FileURLProtocol : public URLProtocol {
public:
    /// The handler class ("plat.file"), accepting requests whose scheme is "file".
    static URLProtocolClass protocolClass();
    /// "text/html" for .html and .htm, "application/javascript" for .js, ...;
    /// "application/octet-stream" for unknown extensions.
    static std::string mimeTypeForPath(std::string_view path);

    using URLProtocol::URLProtocol;
    void startLoading() override;
    void stopLoading() override;
};

}  // namespace plat
