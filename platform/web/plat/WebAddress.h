#pragma once
// Addresses as pages write them: trimmed, tabs and line breaks dropped, and
// characters a URL cannot hold percent-encoded (blanks, non-ASCII text, a
// second "#", a "%" that starts no escape), then resolved against the page's
// base address as browsers do.

#include <optional>
#include <string>
#include <string_view>

namespace plat {

/// The absolute address of `href` read against `base`; none when the result
/// is no valid absolute address. An empty `base` leaves relative addresses
/// unresolvable.
std::optional<std::string> resolveWebAddress(std::string_view href, std::string_view base);

/// The address without its fragment ("#..."), for comparing documents.
std::string addressWithoutFragment(std::string_view url);

/// The lower-cased scheme of an absolute address; empty when there is none.
std::string addressScheme(std::string_view url);

}  // namespace plat
