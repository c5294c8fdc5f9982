#pragma once
// The document model of a web page: what the web view needs from the markup,
// read with libxml2's tolerant HTML parser (no network, no DTD loading,
// libxml2's nesting limit). Malformed markup still gives a document; an
// empty text gives an empty one.
//
// The parsed tree is kept as the page's document model: scripts change
// element texts and attributes through it (by id), every change bumps the
// revision, and serialize() writes the current tree back out as markup for
// layout. Copies share one tree.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _xmlDoc xmlDoc;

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

    // The document model ------------------------------------------------------------
    /// Whether there is a tree (false for an empty or unreadable text).
    bool hasTree() const { return tree_ != nullptr; }
    /// Counts changes made through this interface (0 after parsing).
    std::uint64_t revision() const { return revision_ ? *revision_ : 0; }
    /// The text content of the element whose id is `id`; none when there is no such element.
    std::optional<std::string> elementText(std::string_view id) const;
    /// Replaces the children of the element `id` with one text. False when there is no such element.
    bool setElementText(std::string_view id, std::string_view text);
    /// An attribute of the element `id`; none when the element or the attribute is missing.
    std::optional<std::string> elementAttribute(std::string_view id, std::string_view name) const;
    /// Sets (or adds) an attribute of the element `id`. False when there is no such element or the
    /// name is no valid attribute name.
    bool setElementAttribute(std::string_view id, std::string_view name, std::string_view value);
    /// The element's tag name in lower case; none when there is no element `id`.
    std::optional<std::string> elementTag(std::string_view id) const;
    /// The current tree as UTF-8 HTML markup (empty without a tree).
    std::string serialize() const;

private:
    void changed();

    std::string title_;
    std::string baseHref_;
    std::vector<HTMLLink> links_;
    std::vector<HTMLScript> scripts_;
    std::string bodyText_;
    std::shared_ptr<xmlDoc> tree_;
    std::shared_ptr<std::uint64_t> revision_;
    friend class HTMLDocumentReader;
};

/// ASCII white space collapsed to single blanks and trimmed.
std::string collapseWhitespace(std::string_view text);

}  // namespace plat
