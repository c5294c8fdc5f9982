#include "ui-kit/RichText/MUIRichTextCodec.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/Regex.h"
#include "plat/StringUtils.h"
#include "ui-kit/RichText/MUIEmoticonLookup.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::map<std::string, std::vector<std::string>>& domains() {
    static std::map<std::string, std::vector<std::string>> m;
    return m;
}

const plat::Regex& candidatePattern() {
    static const plat::Regex re = *plat::Regex::make("\\[[^<]*?\\]");
    return re;
}

}  // namespace

MUIRichTextCodec::Elements MUIRichTextCodec::separateRichText(const std::string& text) {
    return parseRichText(text, std::nullopt, std::nullopt);
}

MUIRichTextCodec::Elements MUIRichTextCodec::separateRichText(const std::string& text, Keywords keywords) {
    return parseRichText(text, std::move(keywords), std::nullopt);
}

MUIRichTextCodec::Elements MUIRichTextCodec::separateRichText(const std::string& text, Keywords keywords,
                                                              std::optional<plat::Color> linkColor) {
    return parseRichText(text, std::move(keywords), linkColor);
}

MUIRichTextCodec::Elements MUIRichTextCodec::separateRichTextForDomain(const std::string& text,
                                                                       const std::string& domain,
                                                                       std::optional<plat::Color> linkColor) {
    Keywords keywords;
    if (auto it = domains().find(domain); it != domains().end()) keywords = it->second;
    return parseRichText(text, std::move(keywords), linkColor);
}

void MUIRichTextCodec::addDomain(const std::string& domain, const std::vector<std::string>& keywords) {
    if (domain.empty() || keywords.empty()) return;
    domains()[domain] = keywords;
}

void MUIRichTextCodec::resetDomainsForTesting() { domains().clear(); }

MUIRichTextCodec::Elements MUIRichTextCodec::parseRichText(const std::string& text, Keywords keywords,
                                                           std::optional<plat::Color> linkColor) {
    if (text.empty()) return nullptr;
    auto out = std::make_shared<std::vector<std::shared_ptr<MUIElement>>>();
    auto lookup = MUIEmoticonLookup::current();
    const std::size_t length = plat::utf16Length(text);
    std::size_t p = 0;  // UTF-16
    for (const auto& m : candidatePattern().matches(text)) {
        const std::string candidate = m.text().value_or("");
        const std::string code = candidate.substr(1, candidate.size() - 2);
        // A code never holds a bracket: "[[sys:1]" is the code "[sys:1", which is no emoticon
        // (the manager's look-up would read past the bracket).
        if (code.find('[') != std::string::npos) continue;
        const auto tip = lookup ? lookup->smileyTipForStrId(code) : std::nullopt;
        if (!tip || mup_stringIsEmpty(plat::Value(*tip))) continue;
        // The first occurrence of the candidate from p on, ignoring case.
        auto literal = plat::Regex::make(plat::Regex::escapedPattern(candidate), plat::Regex::CaseInsensitive);
        if (!literal.ok()) continue;
        const plat::Range r = literal->rangeOfFirstMatch(text, 0, plat::Range{p, length - p});
        if (!r.found()) continue;
        if (r.location > p)
            out->push_back(
                MUITextElement::elementWithText(plat::utf16Substring(text, p, r.location - p), keywords, linkColor));
        const std::string name = lookup->smileyImageNameWithBundlePathForStrId(code).value_or("");
        std::string extension;
        if (const auto dot = name.rfind('.'); dot != std::string::npos && name.find('/', dot) == std::string::npos)
            extension = name.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto face = MUIFaceElement::elementWithKey(name, extension == "gif");
        face->entitySize = plat::Size(23, 23);
        out->push_back(face);
        p = r.end();
    }
    if (p < length)
        out->push_back(MUITextElement::elementWithText(plat::utf16SubstringFrom(text, p), keywords, linkColor));
    return out;
}
