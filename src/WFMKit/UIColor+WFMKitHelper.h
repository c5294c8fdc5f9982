#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "plat/Color.h"

namespace plat {
class Bundle;
}

// Colours from the texts of skin colour tables and configuration values.
//
// Colour text: every "#" is removed and the rest upper-cased; by its length
// (in UTF-16 units) it reads as RGB, RGBA (one hexadecimal digit per
// channel, doubled), RRGGBB or RRGGBBAA; alpha is 1 when not given. Any other
// length writes a debug record and gives none; a blank text gives none.
// Callable from any thread.
std::optional<plat::Color> wfm_colorWithHexString(std::string_view text);
std::optional<plat::Color> wfm_colorWithHexStringPrivate(std::string_view text);
// One channel: the substring at `start` with `length`, doubled when `length`
// is not 2, read as a hexadecimal integer (its leading hexadecimal digits, 0
// when there are none), divided by 255.
double wfm_colorComponentFrom(std::string_view text, std::size_t start, std::size_t length);

// The colour under `key` in the bundle's "color.plist" (a dictionary of
// colour texts, parsed once per bundle identity); none unless both are given
// and the value is a non-blank colour text.
std::optional<plat::Color> wfm_colorWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& bundle);
