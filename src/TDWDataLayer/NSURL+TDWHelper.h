#pragma once
// Parts of a resource address as request signing names them.

#include <string>

#include "plat/URL.h"

/// The URL's host, followed by ":" and the port when the URL names a port.
std::string tdw_resourceHost(const plat::URL& url);
/// The URL's path and query as written (percent-encoded), the part after
/// host and port; the fragment is not part of it.
std::string tdw_resourceURI(const plat::URL& url);
