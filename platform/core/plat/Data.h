#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A byte buffer. Plain value type.
using Data = std::vector<std::uint8_t>;

// The bytes of a text (no terminator).
inline Data dataFromString(std::string_view text) { return Data(text.begin(), text.end()); }

inline Data dataFromBytes(const void* bytes, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return length ? Data(p, p + length) : Data();
}

// The bytes as a std::string, unchanged (no UTF-8 validation).
inline std::string stringFromData(const Data& data) { return std::string(data.begin(), data.end()); }

inline std::string_view stringViewOfData(const Data& data) {
    return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
}

}  // namespace plat
