#include "MUPFoundationUtils/NSString+MUPHTML.h"

#include <array>

#include "MUPFoundationUtils/MUPLinkDetector.h"
#include "plat/URL.h"

namespace {

// Escaping for text and attribute values of markup.
void appendEscapedMarkup(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
}

}  // namespace

std::optional<std::string> mup_hostString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto url = plat::URL::URLWithString(text);
    if (!url) return std::nullopt;
    return url->host();
}

std::string mup_URLEncodedString(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string mup_escapeHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case ' ': out += "&nbsp;"; break;
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string mup_unescapeHTML(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kEntities{{
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
        {"&#39;", "'"},
        {"&amp;", "&"},
        {"&hellip;", "\u2026"},
        {"&nbsp;", " "},
    }};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        i = amp;
        bool replaced = false;
        for (const auto& [entity, replacement] : kEntities) {
            if (text.substr(i, entity.size()) == entity) {
                out.append(replacement);
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += '&';
            ++i;
        }
    }
    return out;
}

std::string mup_stringByAddHTMLUrlLinkTag(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 32);
    std::size_t copied = 0;
    for (const auto& link : MUPLinkDetector::links(text)) {
        appendEscapedMarkup(out, text.substr(copied, link.offset - copied));
        const auto linkText = text.substr(link.offset, link.length);
        out += "<a href=\"";
        appendEscapedMarkup(out, linkText);
        out += "\">";
        appendEscapedMarkup(out, linkText);
        out += "</a>";
        copied = link.offset + link.length;
    }
    appendEscapedMarkup(out, text.substr(copied));
    return out;
}
