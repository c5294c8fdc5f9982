#include "MUPFoundationUtils/MUPXMLReader.h"

#include <climits>

#include <libxml/parser.h>

namespace {

bool withinDepth(xmlNodePtr node, std::size_t depth, std::size_t maxDepth) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (depth > maxDepth) return false;
        if (!withinDepth(node->children, depth + 1, maxDepth)) return false;
    }
    return true;
}

}  // namespace

MUPXMLDocument MUPXMLReader::read(std::string_view text, MUPXMLLimits limits) {
    if (text.empty() || text.size() > limits.maxBytes || text.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    // XML_PARSE_NOENT, XML_PARSE_DTDLOAD and XML_PARSE_HUGE are left out on purpose.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    MUPXMLDocument doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options));
    if (!doc || doc->intSubset || doc->extSubset) return nullptr;
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (!root || !withinDepth(root, 1, limits.maxDepth)) return nullptr;
    return doc;
}
