#pragma once

#include <optional>
#include <string>
#include <string_view>

// URL and HTML helpers of texts.

// The host of the text read as a URL; nothing for the empty text or text that
// is not a URL (or has no host).
std::optional<std::string> mup_hostString(std::string_view text);

// The text percent-encoded as UTF-8 (upper-case hex digits): only letters,
// digits, "-", "." and "_" stay as they are.
std::string mup_URLEncodedString(std::string_view text);

// Blank -> "&nbsp;", '"' -> "&quot;", '&' -> "&amp;", '<' -> "&lt;",
// '>' -> "&gt;"; everything else (the apostrophe too) stays.
std::string mup_escapeHTML(std::string_view text);

// One level of "&lt;", "&gt;", "&quot;", "&#39;", "&amp;", "&hellip;" and
// "&nbsp;"; any other "&" stays as written.
std::string mup_unescapeHTML(std::string_view text);

// The text as HTML with every link (web address, "www." or bare domain,
// e-mail address) wrapped as <a href="link">link</a>, the link as written.
// All text, the links and their attribute values included, is HTML-escaped
// (& < > " '), so the result is safe to show as markup.
std::string mup_stringByAddHTMLUrlLinkTag(std::string_view text);
