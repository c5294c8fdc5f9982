#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one rule for component ids in the whole system.
class WFMProtocolUtils {
public:
    WFMProtocolUtils() = delete;
    // None when either part is blank; otherwise both trimmed of white space
    // and line breaks and joined as "<namespace>.<name>".
    static std::optional<std::string> getComId(std::string_view nameSpace, std::string_view name);
};
