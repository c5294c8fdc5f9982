#pragma once
// Colours from hexadecimal texts and back.
//
// A colour whose components are not numbers (NaN) stands for a colour that
// has no red, green and blue form (a pattern colour): its hexadecimal text is
// six zeros.

#include <cstdint>
#include <optional>
#include <string>

#include "plat/Color.h"

/// `mui_colorWithHexString(text, 1)`.
std::optional<plat::Color> mui_colorWithHexString(const std::string& text);
/// "#" and six or three hexadecimal digits ("#" may be left out); none for any other text.
std::optional<plat::Color> mui_colorWithHexString(const std::string& text, double alpha);
/// Opaque colour of 8-bit components.
plat::Color mui_colorWith8BitRed(int red, int green, int blue);
/// Each component divided by 255 in single precision.
plat::Color mui_colorWith8BitRed(int red, int green, int blue, double alpha);
/// "rrggbb" (lower case, no "#") of the components times 255 cut to integers; none for no colour.
std::optional<std::string> mui_hexValuesFromUIColor(const std::optional<plat::Color>& color);
/// "#abc" becomes "#aabbcc"; any text that is not four characters long comes back unchanged.
std::string mui_hexStringTransformFromThreeCharacters(const std::string& text);
/// The text read as a hexadecimal number ("0x" allowed) into 32 bits; 0 when nothing can be read.
std::uint32_t mui_hexValueToUnsigned(const std::string& text);
