#pragma once
// Host-and-port and request-URI texts of a URL.

#include <string>

#include "plat/URL.h"

/// The URL's host (empty text when it has none), followed by ":" and the
/// port when the URL gives one explicitly.
std::string mupnet_resourceHost(const plat::URL& url);

/// The URL's resource specifier (everything after the scheme and its colon)
/// from just behind the first occurrence of mupnet_resourceHost in it: "/"
/// when nothing is left; empty when the URL has no resource specifier, the
/// host text is empty or does not occur in it.
std::string mupnet_resourceURI(const plat::URL& url);
