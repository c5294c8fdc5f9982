#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "plat/Color.h"

// Colours from the texts of skin colour tables and configuration values.
//
// Colour text: every "#" is removed and the rest upper-cased; by its length
// (in UTF-16 units) it reads as RGB, RGBA (one hexadecimal digit per
// channel, doubled), RRGGBB or RRGGBBAA; alpha is 1 when not given. Any other
// length writes a debug record and gives none; a blank text gives none.
// Pure functions, callable from any thread.
std::optional<plat::Color> wfm_colorWithHexString(std::string_view text);
std::optional<plat::Color> wfm_colorWithHexStringPrivate(std::string_view text);
// One channel: the substring at `start` with `length`, doubled when `length`
// is not 2, read as a hexadecimal integer (its leading hexadecimal digits, 0
// when there are none), divided by 255.
double wfm_colorComponentFrom(std::string_view text, std::size_t start, std::size_t length);
