#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMHtmlUri.h"
#include "plat/Object.h"

// The protocol types of page URIs.
enum WFMProtocolType : std::int64_t {
    WFMProtocolTypeComponent = 0,  // "cmp": a native page of a component
    WFMProtocolTypeHtml = 1,       // "http", "https", "local", "online": a web page
    WFMProtocolTypeUnknown = -1,   // any other scheme, or an invalid URI
};

// A parsed page URI: protocol, component id (plugin), page name and sequence,
// parameters. A short-lived value made per page request.
//
// A blank string makes a page URI without a parser: it counts as valid but
// has no protocol (type unknown), so every route refuses it.
//
// Thread safety: none; used by one thread at a time.
class WFMPageUri : public plat::Object {
public:
    // None when the string is not blank and fails its validity test.
    static std::shared_ptr<WFMPageUri> pageURIWithURL(std::string_view url) { return initWithURL(url); }
    static std::shared_ptr<WFMPageUri> initWithURL(std::string_view url);

    // "<WFMPageUri: 0x...> <url>"
    std::string description() const override;

    // Makes a new parser when the string differs from the current one; the
    // new parser may be invalid.
    void setUrl(std::string_view url);
    std::optional<std::string> url() const;

    // "cmp", "html", the lower-cased scheme of another URI, or none.
    std::optional<std::string> getProtocol() const;
    std::int64_t getProtocolType() const;
    // The host: the component id of a "cmp" URI.
    std::optional<std::string> getPlugin() const;
    std::optional<std::string> getPageName() const;
    std::optional<std::string> getPageSeq() const;
    // The parser's own parameters; null when invalid.
    plat::Dictionary* getParam();
    const plat::Dictionary* getParam() const;
    // Replaces the parameters' contents; the URL string is not changed.
    void setParam(const plat::Dictionary& params);
    std::optional<std::string> getPageUrl() const;
    std::optional<std::string> getUrlWithoutProtocal() const;
    std::optional<std::string> getUrlWithoutParameters() const;
    bool isValid() const;

    const std::shared_ptr<WFMHtmlUri>& internalUri() const { return internalUri_; }
    void setInternalUri(std::shared_ptr<WFMHtmlUri> uri) { internalUri_ = std::move(uri); }

private:
    WFMPageUri() = default;
    bool usable() const { return internalUri_ && !internalUri_->invalid(); }

    std::shared_ptr<WFMHtmlUri> internalUri_;
};
