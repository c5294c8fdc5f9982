#include "MUPFoundationUtils/MUPLinkDetector.h"

#include <algorithm>
#include <cassert>

#include "plat/Regex.h"
#include "plat/StringUtils.h"

namespace {

// A link never starts inside a word.
const char* kLinkPattern =
    R"((?<![A-Za-z0-9@.\-])(?:)"
    // web addresses with a scheme (no other schemes: a link must stay a web link)
    R"((?:https?|ftp)://[^\s<>"]+)"
    // e-mail addresses
    R"(|[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,})"
    // www. addresses and bare domains of common top-level domains, with an optional port and path
    R"(|(?:www\.[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+)"
    R"(|(?:[A-Za-z0-9\-]+\.)+(?:com|net|org|edu|gov|info|io|me|cn|hk|tw|jp|kr|sg|th|id|uk|de|fr|us|co|cc|tv|app|dev)(?![A-Za-z0-9])))"
    R"((?::[0-9]{1,5})?(?:[/?#][^\s<>"]*)?))";

// Sentence punctuation and unbalanced closing brackets after a link.
std::size_t trimmedLength(std::string_view link) {
    std::size_t n = link.size();
    while (n > 0) {
        const char c = link[n - 1];
        if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'' || c == ')' || c == ']' ||
            c == '}') {
            if (c == ')' && link.substr(0, n).find('(') != std::string_view::npos) break;
            --n;
        } else {
            break;
        }
    }
    return n;
}

}  // namespace

std::vector<MUPLinkDetector::Match> MUPLinkDetector::links(std::string_view text) {
    static const auto regex = plat::Regex::make(kLinkPattern, plat::Regex::CaseInsensitive);
    assert(regex.ok());
    std::vector<Match> out;
    if (!regex || text.empty()) return out;
    for (const auto& m : regex->matches(text)) {
        const auto range = m.range();
        const auto begin = plat::utf8OffsetForUtf16Index(text, range.location);
        const auto end = plat::utf8OffsetForUtf16Index(text, range.end());
        const auto length = trimmedLength(text.substr(begin, end - begin));
        if (length > 0) out.push_back({begin, length});
    }
    return out;
}
