#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Finds links in free text, the way a data detector does: web addresses with
// the scheme http, https or ftp, "www." addresses, bare domain names
// with a common top-level domain ("example.com/path") and e-mail addresses.
// Punctuation that ends a sentence is not part of a link.
//
// Stateless and thread safe.
class MUPLinkDetector {
public:
    struct Match {
        std::size_t offset;  // byte offset into the text
        std::size_t length;  // bytes
    };

    MUPLinkDetector() = delete;

    static std::vector<Match> links(std::string_view text);
};
