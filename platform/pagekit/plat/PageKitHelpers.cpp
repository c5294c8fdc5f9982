#include "plat/PageKitHelpers.h"

#include <cmath>

#include "plat/Digest.h"
#include "plat/Hex.h"
#include "plat/Image.h"

namespace plat {

std::string md5UpperHex(std::string_view text) {
    const auto digest = Digest::compute(DigestAlgorithm::MD5, ByteView(text));
    return hexEncode(ByteView(digest), HexCase::Upper);
}

const Value& objectAtIndexOrNil(const Array& array, std::int64_t index) {
    static const Value nil;
    if (index < 0 || static_cast<std::uint64_t>(index) >= array.size()) return nil;
    return array[static_cast<std::size_t>(index)];
}

Color colorFromRGBHex(std::uint32_t rgb, double alpha) {
    return Color::rgb8(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                       static_cast<int>(rgb & 0xFF), alpha);
}

std::shared_ptr<Image> stretchableImage(const std::shared_ptr<Image>& image) {
    if (!image) return nullptr;
    const auto size = image->size();
    return image->stretchableImageWithLeftCapWidth(std::floor(size.width / 2), std::floor(size.height / 2));
}

}  // namespace plat
