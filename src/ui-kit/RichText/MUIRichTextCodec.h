#pragma once
// Splits a plain text into rich-text elements: emoticon codes ("[group:id]")
// that the emoticon manager knows become emoticon elements of 23 x 23
// points, everything else stays in plain-text elements (whose links are
// found when they are laid out). Keyword lists can be registered per domain.

#include "plat/Color.h"
#include "ui-kit/RichText/MUIElement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MUIRichTextCodec {
public:
    MUIRichTextCodec() = delete;

    using Elements = std::shared_ptr<std::vector<std::shared_ptr<MUIElement>>>;
    using Keywords = std::optional<std::vector<std::string>>;

    /// Each answers a new list, or none for an empty text.
    static Elements separateRichText(const std::string& text);
    static Elements separateRichText(const std::string& text, Keywords keywords);
    static Elements separateRichText(const std::string& text, Keywords keywords, std::optional<plat::Color> linkColor);
    static Elements separateRichTextForDomain(const std::string& text, const std::string& domain,
                                              std::optional<plat::Color> linkColor);
    static Elements parseRichText(const std::string& text, Keywords keywords, std::optional<plat::Color> linkColor);

    /// Registers or replaces a domain's keywords; nothing for an empty domain or list.
    static void addDomain(const std::string& domain, const std::vector<std::string>& keywords);
    static void resetDomainsForTesting();
};
