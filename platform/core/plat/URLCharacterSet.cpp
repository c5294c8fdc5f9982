#include "plat/URLCharacterSet.h"

#include "plat/StringUtils.h"

namespace plat {
namespace {

constexpr std::string_view kAlphanumerics = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

URLCharacterSet withAlphanumerics(std::string_view extra) { return URLCharacterSet(kAlphanumerics).adding(extra); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

URLCharacterSet::URLCharacterSet(std::string_view characters) {
    for (char c : characters) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 128) bits_.set(u);
    }
}

URLCharacterSet URLCharacterSet::adding(std::string_view characters) const {
    URLCharacterSet out = *this;
    out.bits_ |= URLCharacterSet(characters).bits_;
    return out;
}

URLCharacterSet URLCharacterSet::removing(std::string_view characters) const {
    URLCharacterSet out = *this;
    out.bits_ &= ~URLCharacterSet(characters).bits_;
    return out;
}

const URLCharacterSet& URLCharacterSet::queryAllowed() {
    static const URLCharacterSet set = withAlphanumerics("!$&'()*+,-./:;=?@_~");
    return set;
}

const URLCharacterSet& URLCharacterSet::fragmentAllowed() {
    static const URLCharacterSet set = withAlphanumerics("!$&'()*+,-./:;=?@_~");
    return set;
}

const URLCharacterSet& URLCharacterSet::pathAllowed() {
    static const URLCharacterSet set = withAlphanumerics("!$&'()*+,-./:=@_~");
    return set;
}

const URLCharacterSet& URLCharacterSet::hostAllowed() {
    static const URLCharacterSet set = withAlphanumerics("!$&'()*+,-.:;=[]_~");
    return set;
}

const URLCharacterSet& URLCharacterSet::userAllowed() {
    static const URLCharacterSet set = withAlphanumerics("!$&'()*+,-.;=_~");
    return set;
}

const URLCharacterSet& URLCharacterSet::passwordAllowed() {
    static const URLCharacterSet set = withAlphanumerics("!$&'()*+,-.;=_~");
    return set;
}

const URLCharacterSet& URLCharacterSet::alphanumerics() {
    static const URLCharacterSet set{kAlphanumerics};
    return set;
}

const URLCharacterSet& URLCharacterSet::unreserved() {
    static const URLCharacterSet set = withAlphanumerics("-._~");
    return set;
}

std::string stringByAddingPercentEncoding(std::string_view text, const URLCharacterSet& allowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (allowed.contains(c)) {
            out.push_back(c);
        } else {
            const auto u = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> stringByRemovingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi << 4 | lo));
        i += 2;
    }
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace plat
