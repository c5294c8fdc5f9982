#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plat {
class Bundle;
}

// The bundle's localized text for the key from its default table, with the
// empty string as the fallback value; the main bundle when none is given.
std::string wfm_localizedStringWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& inBundle);
