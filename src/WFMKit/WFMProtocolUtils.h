#pragma once

#include <memory>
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

// The id of a component object (its getId()), the empty text for none.
template <class Component>
std::string wfm_componentIdOf(const std::shared_ptr<Component>& component) {
    if (!component) {
        return {};
    }
    const auto id = component->getId();
    if constexpr (requires { id.value_or(std::string()); }) {
        return std::string(id.value_or(std::string()));
    } else {
        return std::string(id);
    }
}
