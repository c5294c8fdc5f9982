#include "plat/Der.h"

namespace plat {

std::size_t derEncodeLength(std::size_t length, std::uint8_t* out) {
    if (length < 128) {
        out[0] = static_cast<std::uint8_t>(length);
        return 1;
    }
    std::size_t octets = 0;
    for (std::size_t rest = length; rest != 0; rest >>= 8) ++octets;
    out[0] = static_cast<std::uint8_t>(0x80 + octets);
    for (std::size_t i = 0; i < octets; ++i) {
        out[octets - i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return octets + 1;
}

Data derLength(std::size_t length) {
    std::uint8_t buffer[1 + sizeof(std::size_t)];
    const std::size_t written = derEncodeLength(length, buffer);
    return Data(buffer, buffer + written);
}

}  // namespace plat
