#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>

// Reading of the emoticon files shipped in the application bundle: one
// parser configuration (no network, no DTD loading, no entity expansion,
// bounded size) and a few element helpers.
namespace mui_smiley_xml {

constexpr std::size_t kMaxDocumentBytes = 4 * 1024 * 1024;

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocFree>;

// The parsed document, or null for text that is not well-formed or too large.
Document parse(std::string_view text);
// The element children of a node, in document order.
std::vector<xmlNode*> elementChildren(const xmlNode* node);
bool isNamed(const xmlNode* node, const char* name);
// The attribute's value, none when the element lacks it.
std::optional<std::string> attribute(const xmlNode* node, const char* name);
std::string text(const xmlNode* node);

}  // namespace mui_smiley_xml
