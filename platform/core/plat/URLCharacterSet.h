#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

/// A set of ASCII characters that may stay as they are in one part of a URL.
/// Every byte outside the set (and every non-ASCII byte) is percent-encoded by
/// `stringByAddingPercentEncoding`.
///
/// The predefined sets list, besides ASCII letters and digits:
///   queryAllowed     ! $ & ' ( ) * + , - . / : ; = ? @ _ ~
///   fragmentAllowed  ! $ & ' ( ) * + , - . / : ; = ? @ _ ~
///   pathAllowed      ! $ & ' ( ) * + , - . / : = @ _ ~
///   hostAllowed      ! $ & ' ( ) * + , - . : ; = [ ] _ ~
///   userAllowed      ! $ & ' ( ) * + , - . ; = _ ~
///   passwordAllowed  ! $ & ' ( ) * + , - . ; = _ ~
/// `unreserved()` is letters, digits and - . _ ~ (RFC 3986).
class URLCharacterSet {
public:
    URLCharacterSet() = default;
    /// The characters of `characters` (ASCII only; other bytes are ignored).
    explicit URLCharacterSet(std::string_view characters);

    static const URLCharacterSet& queryAllowed();
    static const URLCharacterSet& fragmentAllowed();
    static const URLCharacterSet& pathAllowed();
    static const URLCharacterSet& hostAllowed();
    static const URLCharacterSet& userAllowed();
    static const URLCharacterSet& passwordAllowed();
    static const URLCharacterSet& alphanumerics();
    static const URLCharacterSet& unreserved();

    bool contains(char c) const {
        const auto u = static_cast<unsigned char>(c);
        return u < 128 && bits_.test(u);
    }
    URLCharacterSet adding(std::string_view characters) const;
    URLCharacterSet removing(std::string_view characters) const;

    friend bool operator==(const URLCharacterSet&, const URLCharacterSet&) = default;

private:
    std::bitset<128> bits_;
};

/// `text` with every byte outside `allowed` written as "%XX" (uppercase hex).
std::string stringByAddingPercentEncoding(std::string_view text, const URLCharacterSet& allowed);

/// `text` with every "%XX" sequence decoded. None when a '%' is not followed by
/// two hexadecimal digits or the decoded bytes are not valid UTF-8.
std::optional<std::string> stringByRemovingPercentEncoding(std::string_view text);

}  // namespace plat
