#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "plat/Data.h"

namespace plat {

/// A read-only view of bytes that the crypto functions take as input: built from
/// Data, a std::string or text (its bytes, no terminator), a span, or a pointer and
/// a length. It does not own the bytes; keep them alive for the call.
class ByteView {
public:
    constexpr ByteView() = default;
    ByteView(const Data& data) : data_(data.data()), size_(data.size()) {}
    ByteView(std::span<const std::uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}
    ByteView(std::string_view text) : data_(reinterpret_cast<const std::uint8_t*>(text.data())), size_(text.size()) {}
    ByteView(const std::string& text) : ByteView(std::string_view(text)) {}
    ByteView(const char* text) : ByteView(std::string_view(text)) {}
    ByteView(const void* bytes, std::size_t size) : data_(static_cast<const std::uint8_t*>(bytes)), size_(size) {}

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const std::uint8_t> span() const { return {data_, size_}; }
    std::string_view text() const { return {reinterpret_cast<const char*>(data_), size_}; }
    Data toData() const { return size_ ? Data(data_, data_ + size_) : Data(); }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace plat
