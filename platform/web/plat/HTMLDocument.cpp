#include "plat/HTMLDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>

#include "plat/StringUtils.h"

namespace plat {

namespace {

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool hasAttribute(xmlNode* node, const char* name) {
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

std::string content(xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    if (value == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool named(xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->name != nullptr &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isAsciiSpace(text[begin])) ++begin;
    while (end > begin && isAsciiSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// Whether the first kilobyte declares a charset (<meta charset> or
// http-equiv), which libxml2 then honours by itself.
bool declaresCharset(std::string_view html) {
    std::string head = lowercase(html.substr(0, 1024));
    return head.find("charset") != std::string::npos && head.find("<meta") != std::string::npos;
}

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ParserDeleter {
    void operator()(htmlParserCtxt* ctxt) const { htmlFreeParserCtxt(ctxt); }
};

}  // namespace

std::string collapseWhitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (char c : text) {
        if (isAsciiSpace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out.push_back(' ');
        pendingSpace = false;
        out.push_back(c);
    }
    return out;
}

bool HTMLScript::isJavaScript() const {
    std::string kind = lowercase(trimmed(type));
    if (auto semicolon = kind.find(';'); semicolon != std::string::npos) kind = trimmed(kind.substr(0, semicolon));
    if (kind.empty()) return true;
    static const char* const kTypes[] = {"text/javascript",   "application/javascript",  "application/x-javascript",
                                         "text/ecmascript",   "application/ecmascript",  "text/jscript",
                                         "text/x-javascript", "application/x-ecmascript"};
    for (const char* t : kTypes) {
        if (kind == t) return true;
    }
    return false;
}

class HTMLDocumentReader {
public:
    explicit HTMLDocumentReader(HTMLDocument& document) : document_(document) {}

    void walk(xmlNode* node, bool inBody) {
        for (; node != nullptr; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (inBody && node->content) bodyText_ += reinterpret_cast<const char*>(node->content);
                continue;
            }
            if (node->type != XML_ELEMENT_NODE) continue;
            if (named(node, "title")) {
                if (!sawTitle_) {
                    sawTitle_ = true;
                    document_.title_ = collapseWhitespace(content(node));
                }
                continue;
            }
            if (named(node, "script")) {
                HTMLScript script;
                script.src = trimmed(attribute(node, "src"));
                script.type = attribute(node, "type");
                if (!hasAttribute(node, "src")) script.source = content(node);
                document_.scripts_.push_back(std::move(script));
                continue;
            }
            if (named(node, "style")) continue;
            if (named(node, "base") && document_.baseHref_.empty() && hasAttribute(node, "href")) {
                document_.baseHref_ = trimmed(attribute(node, "href"));
            }
            if (named(node, "a") && hasAttribute(node, "href")) {
                document_.links_.push_back({trimmed(attribute(node, "href")), collapseWhitespace(content(node))});
            }
            bool body = inBody || named(node, "body");
            walk(node->children, body);
            if (inBody) bodyText_ += ' ';
        }
    }

    void finish() { document_.bodyText_ = collapseWhitespace(bodyText_); }

private:
    HTMLDocument& document_;
    bool sawTitle_ = false;
    std::string bodyText_;
};

HTMLDocument HTMLDocument::parse(std::string_view html, std::string_view encoding) {
    HTMLDocument document;
    if (html.empty()) return document;
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    std::string charset(encoding);
    if (charset.empty() && !declaresCharset(html)) charset = "UTF-8";
    const int size = static_cast<int>(std::min<std::size_t>(html.size(), INT_MAX));
    std::unique_ptr<htmlParserCtxt, ParserDeleter> parser(htmlNewParserCtxt());
    if (!parser) return document;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    std::unique_ptr<xmlDoc, DocDeleter> doc(htmlCtxtReadMemory(parser.get(), html.data(), size, nullptr,
                                                               charset.empty() ? nullptr : charset.c_str(), options));
    if (!doc && !charset.empty() && charset != "UTF-8") {
        // An encoding libxml2 does not know: read the bytes as UTF-8.
        doc.reset(htmlCtxtReadMemory(parser.get(), html.data(), size, nullptr, "UTF-8", options));
    }
    if (!doc) return document;
    HTMLDocumentReader reader(document);
    reader.walk(xmlDocGetRootElement(doc.get()), false);
    reader.finish();
    document.tree_ = std::shared_ptr<xmlDoc>(doc.release(), DocDeleter());
    document.revision_ = std::make_shared<std::uint64_t>(0);
    return document;
}

namespace {

xmlNode* findById(xmlNode* node, std::string_view id) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlAttr* attr = xmlHasProp(node, reinterpret_cast<const xmlChar*>("id"))) {
            xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
            const bool same = value != nullptr && std::string_view(reinterpret_cast<const char*>(value)) == id;
            xmlFree(value);
            if (same) return node;
        }
        if (xmlNode* found = findById(node->children, id)) return found;
    }
    return nullptr;
}

// Attribute names as markup allows them: no white space, quotes, "=", "<", ">", "/" or controls.
bool isAttributeName(std::string_view name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '=' || c == '<' || c == '>' || c == '/')
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> HTMLDocument::elementText(std::string_view id) const {
    if (!tree_) return std::nullopt;
    xmlNode* node = findById(xmlDocGetRootElement(tree_.get()), id);
    if (!node) return std::nullopt;
    return content(node);
}

bool HTMLDocument::setElementText(std::string_view id, std::string_view text) {
    if (!tree_) return false;
    xmlNode* node = findById(xmlDocGetRootElement(tree_.get()), id);
    if (!node) return false;
    // The text is stored as it is: the serializer escapes it, so it never becomes markup.
    xmlChar* encoded = xmlEncodeSpecialChars(tree_.get(), reinterpret_cast<const xmlChar*>(std::string(text).c_str()));
    xmlNodeSetContent(node, encoded);
    xmlFree(encoded);
    changed();
    return true;
}

std::optional<std::string> HTMLDocument::elementAttribute(std::string_view id, std::string_view name) const {
    if (!tree_) return std::nullopt;
    xmlNode* node = findById(xmlDocGetRootElement(tree_.get()), id);
    if (!node || !hasAttribute(node, std::string(name).c_str())) return std::nullopt;
    return attribute(node, std::string(name).c_str());
}

bool HTMLDocument::setElementAttribute(std::string_view id, std::string_view name, std::string_view value) {
    if (!tree_ || !isAttributeName(name)) return false;
    xmlNode* node = findById(xmlDocGetRootElement(tree_.get()), id);
    if (!node) return false;
    xmlSetProp(node, reinterpret_cast<const xmlChar*>(std::string(name).c_str()),
               reinterpret_cast<const xmlChar*>(std::string(value).c_str()));
    changed();
    return true;
}

std::optional<std::string> HTMLDocument::elementTag(std::string_view id) const {
    if (!tree_) return std::nullopt;
    xmlNode* node = findById(xmlDocGetRootElement(tree_.get()), id);
    if (!node || node->name == nullptr) return std::nullopt;
    return lowercase(reinterpret_cast<const char*>(node->name));
}

std::string HTMLDocument::serialize() const {
    if (!tree_) return {};
    // As HTML (raw text of style and script elements kept as it is), in UTF-8 or character references.
    xmlOutputBuffer* buffer = xmlAllocOutputBuffer(nullptr);
    if (!buffer) return {};
    htmlDocContentDumpFormatOutput(buffer, tree_.get(), "UTF-8", 0);
    xmlOutputBufferFlush(buffer);
    std::string out(reinterpret_cast<const char*>(xmlOutputBufferGetContent(buffer)),
                    static_cast<std::size_t>(xmlOutputBufferGetSize(buffer)));
    xmlOutputBufferClose(buffer);
    return out;
}

void HTMLDocument::changed() {
    ++*revision_;
    // Links and the body text follow the tree; the scripts, title and base were read once when the page came.
    auto scripts = std::move(scripts_);
    auto title = std::move(title_);
    auto base = std::move(baseHref_);
    links_.clear();
    bodyText_.clear();
    HTMLDocumentReader reader(*this);
    reader.walk(xmlDocGetRootElement(tree_.get()), false);
    reader.finish();
    scripts_ = std::move(scripts);
    title_ = std::move(title);
    baseHref_ = std::move(base);
}

}  // namespace plat
