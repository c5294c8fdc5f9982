// PNG, JPEG and GIF decoding (by sniffing), and encoding what was decoded. Smaller limits than the
// application's keep the runs fast; the limit paths are the same.
#include <vector>

#include "FuzzSupport.h"
#include "plat/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto image = plat::ImageCodec::decode(bytes, nullptr, plat::ImageCodec::Limits{1u << 20, 16u << 20});
    if (!image) return 0;
    if (image->frames.empty() || image->frames.size() != image->delays.size()) fuzz::broken("frames and delays");
    const auto& first = *image->frames.front();
    if (static_cast<std::uint64_t>(first.width()) * first.height() <= 256 * 256) {
        (void)plat::ImageCodec::encodePNG(first);
    }
    return 0;
}
