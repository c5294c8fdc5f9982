#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "plat/Font.h"

namespace plat {
class Bundle;
}

// The system font whose point size is the number under `key` in the bundle's
// "font.plist"; none for 0, none with a debug record when the value is not a
// number, none without a bundle.
std::optional<plat::Font> wfm_fontWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& bundle);
