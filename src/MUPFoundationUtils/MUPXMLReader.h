#pragma once
// The one way to read XML that a peer wrote (message bodies, box markup):
// libxml2 with no network access, no entity substitution, no DTD loading and
// no huge-document allowance, within a size cap and a depth cap the caller
// gives. A document with a DOCTYPE is unusable.

#include <cstddef>
#include <memory>
#include <string_view>

#include <libxml/tree.h>

struct MUPXMLDocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using MUPXMLDocument = std::unique_ptr<xmlDoc, MUPXMLDocFree>;

struct MUPXMLLimits {
    std::size_t maxBytes = 64 * 1024;  // a longer text is refused unread
    std::size_t maxDepth = 32;         // elements nested deeper are refused
};

class MUPXMLReader {
public:
    // The parsed document, or null when the text is over the size cap, is not
    // well-formed, has no root element, has a DOCTYPE or nests too deep.
    static MUPXMLDocument read(std::string_view text, MUPXMLLimits limits);
};
