#pragma once
// The canonical form of a request the URL protocol interceptor takes over.

#include "plat/URLRequest.h"

/// A copy of the request. For http and https (any case) its URL text is put
/// in canonical form: the separator after the scheme becomes "://", the
/// scheme and the host are lower-cased, an empty host becomes "localhost"
/// and an empty path "/". A POST with a body or body stream and no
/// "Content-Type" gets "application/x-www-form-urlencoded"; "Accept" ("*/*"),
/// "Accept-Encoding" ("gzip, deflate") and "Accept-Language" ("en-us") are
/// set when missing. Other schemes are copied unchanged.
plat::URLRequest MUPCanonicalRequestForRequest(const plat::URLRequest& request);

/// The URL text step of the above, on its own.
std::string MUPCanonicalURLString(std::string url);
