#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether an address lies under the base address of a web application.
//
// Addresses are compared parsed, never as text prefixes: scheme and host
// must be equal (ignoring case), the ports equal (a missing port counts as
// the scheme's default), and the base's path must be the address's path or
// a prefix of it that ends at a "/" boundary. File addresses and plain paths
// compare canonical paths ("." and ".." resolved, links followed) on the
// same boundary rule. So "https://app.example.com.evil.test/" is not under
// "https://app.example.com".
//
// Pure functions, callable from any thread.
class WFMWebAddressMatch {
public:
    WFMWebAddressMatch() = delete;

    static bool addressIsUnder(std::string_view address, std::string_view base);
    // The local path an address names: the path of a "file" URL, or the text
    // itself when it is an absolute path; none otherwise.
    static std::optional<std::string> localPathOf(std::string_view address);
    // The canonical form of `path` relative to the canonical `folder`; none
    // when it does not lie inside it ("" for the folder itself).
    static std::optional<std::string> pathBelow(std::string_view path, std::string_view folder);
};
