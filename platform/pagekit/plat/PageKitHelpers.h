#pragma once

// Small helpers the pages use with the framework.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plat/Color.h"
#include "plat/Value.h"

namespace plat {

class Image;

// MD5 of the UTF-8 bytes of `text`, as 32 upper-case hexadecimal digits.
std::string md5UpperHex(std::string_view text);

// The element at `index`, or Nil when out of range (negative included).
const Value& objectAtIndexOrNil(const Array& array, std::int64_t index);

// A colour from a 0xRRGGBB number.
Color colorFromRGBHex(std::uint32_t rgb, double alpha = 1.0);

// The image stretched around its centre point (caps of half its width and
// height); null for a null image.
std::shared_ptr<Image> stretchableImage(const std::shared_ptr<Image>& image);

}  // namespace plat
