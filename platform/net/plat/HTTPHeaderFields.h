#pragma once
// HTTP header fields: names compare without regard to ASCII case, the first
// spelling of a name is the one that is kept and sent.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

using HTTPHeaderFields = std::map<std::string, std::string, CaseInsensitiveLess>;

/// The value of `name` in `fields`, if any.
std::optional<std::string> headerValue(const HTTPHeaderFields& fields, std::string_view name);

/// True when `name` is a token and `value` holds no CR, LF or NUL: a field that
/// cannot smuggle extra header lines into a request.
bool isSafeHeaderField(std::string_view name, std::string_view value);

}  // namespace plat
