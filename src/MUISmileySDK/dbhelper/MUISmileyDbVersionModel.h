#pragma once

#include <optional>
#include <string>

// One row of the name/value version table "CurrentVersion".
class MUISmileyDbVersionModel {
public:
    const std::optional<std::string>& sName() const { return sName_; }
    void setSName(std::optional<std::string> name) { sName_ = std::move(name); }
    const std::optional<std::string>& sValue() const { return sValue_; }
    void setSValue(std::optional<std::string> value) { sValue_ = std::move(value); }

private:
    std::optional<std::string> sName_;
    std::optional<std::string> sValue_;
};
