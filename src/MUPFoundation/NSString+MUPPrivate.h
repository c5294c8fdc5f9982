#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plat {
class Bundle;
}

// The key's text from the default table of `bundle` (the main bundle when
// null), read inside its resource folder `subDirectory` (a language folder
// such as "en.lproj") when that is not blank and opens as a bundle. The key
// itself when no table has it.
std::string mup_localizedStringWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& bundle,
                                       std::string_view subDirectory);
