#pragma once
// The document model of a web page: what the web view needs from the markup,
// read with libxml2's tolerant HTML parser (no network, no DTD loading,
// libxml2's nesting limit). Malformed markup still gives a document; an
// empty text gives an empty one.

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct HTMLLink {
    std::string href;  ///< the attribute as written (trimmed)
    std::string text;  ///< the link's text, white space collapsed
};

struct HTMLScript {
    std::string src;     ///< the "src" attribute as written (trimmed); empty for an inline script
    std::string source;  ///< the inline text (empty when `src` is set)
    std::string type;    ///< the "type" attribute as written
    /// False for types that are not JavaScript ("text/template", "module", ...).
    bool isJavaScript() const;
};

class HTMLDocument {
public:
    HTMLDocument() = default;

    /// Parses `html`. `encoding` is the charset the server named; without
    /// one, a charset the markup declares is used, else UTF-8.
    static HTMLDocument parse(std::string_view html, std::string_view encoding = {});

    /// The text of the first <title>, white space collapsed and trimmed as
    /// document.title gives it.
    const std::string& title() const { return title_; }
    /// The first <base href>, as written; empty when none.
    const std::string& baseHref() const { return baseHref_; }
    /// Every <a> with an href, in document order.
    const std::vector<HTMLLink>& links() const { return links_; }
    /// Every <script>, in document order.
    const std::vector<HTMLScript>& scripts() const { return scripts_; }
    /// The text of <body> (scripts and styles left out), white space collapsed.
    const std::string& bodyText() const { return bodyText_; }

private:
    std::string title_;
    std::string baseHref_;
    std::vector<HTMLLink> links_;
    std::vector<HTMLScript> scripts_;
    std::string bodyText_;
    friend class HTMLDocumentReader;
};

/// ASCII white space collapsed to single blanks and trimmed.
std::string collapseWhitespace(std::string_view text);

}  // namespace plat
