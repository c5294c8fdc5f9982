#pragma once
// Parts of a resource address as request signing names them.

#include <string>

#include "plat/URL.h"

/// The URL's host, followed by ":" and the port when the URL names a port.
std::string tdw_resourceHost(const plat::URL& url);
/// The URL's path and query as written (percent-encoded), the part after
/// host and port; the fragment is not part of it.
std::string tdw_resourceURI(const plat::URL& url);

/// The text percent-encoded as one URL component: every byte but ASCII
/// letters, digits and "-", "_", ".", "~" as "%XX"; a whole "." or ".." is
/// encoded too, so the result never names another path segment.
std::string tdw_percentEncodedComponent(const std::string& text);
