#include "plat/HTMLDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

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
    static const char* const kTypes[] = {"text/javascript",        "application/javascript", "application/x-javascript",
                                         "text/ecmascript",        "application/ecmascript", "text/jscript",
                                         "text/x-javascript",      "application/x-ecmascript"};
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
    std::unique_ptr<xmlDoc, DocDeleter> doc(htmlCtxtReadMemory(parser.get(), html.data(), size,
                                                               nullptr, charset.empty() ? nullptr : charset.c_str(),
                                                               options));
    if (!doc && !charset.empty() && charset != "UTF-8") {
        // An encoding libxml2 does not know: read the bytes as UTF-8.
        doc.reset(htmlCtxtReadMemory(parser.get(), html.data(), size, nullptr, "UTF-8",
                                     options));
    }
    if (!doc) return document;
    HTMLDocumentReader reader(document);
    reader.walk(xmlDocGetRootElement(doc.get()), false);
    reader.finish();
    return document;
}

}  // namespace plat
