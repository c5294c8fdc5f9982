#pragma once

#include <optional>
#include <string>

// A bridge module that names itself: pages see it under its entry name.
class WFMJsModuleInjectProtocol {
public:
    virtual ~WFMJsModuleInjectProtocol() = default;
    // None or empty: the module is accepted but not made visible.
    virtual std::optional<std::string> getEntryName() const = 0;
};
