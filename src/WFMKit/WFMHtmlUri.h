#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Object.h"
#include "plat/URLComponents.h"
#include "plat/Value.h"

// The parser and holder of one page URI string. This class reads web
// addresses ("http", "https", "local", "online"); WFMComponentUri and
// WFMUnknownUri override only the validity test and the page name and
// sequence.
//
// Setting a string parses it; a string that fails the validity test leaves
// the object invalid (no URL, no parameters) and writes one error record.
//
// Thread safety: none; a parser object is used by one thread at a time.
class WFMHtmlUri : public plat::Object {
public:
    static std::shared_ptr<WFMHtmlUri> initWithURL(std::string_view url);
    ~WFMHtmlUri() override;

    // Validity of the parse held in urlComponents(); fills paths() as a side
    // effect in the subclasses that read path segments.
    virtual bool isValidURL();
    virtual std::optional<std::string> parsePageName() const;
    virtual std::optional<std::string> parsePageSeq() const;
    // Each query item with a name and a value (decoded); a later item of the
    // same name replaces an earlier one.
    plat::Dictionary parseParam() const;
    // The re-serialised URL cut at every "//": the second piece, or none.
    std::optional<std::string> parseUrlWithoutProtocol() const;
    // The re-serialised URL up to its first "?".
    std::optional<std::string> parseUrlWithoutParameters() const;

    // Parses `url` unless it equals the string already held.
    void setUrl(std::string_view url);
    // Replaces the parameters' contents (the URL string is not changed).
    void setParam(const plat::Dictionary& params) { params_ = params; }

    bool invalid() const { return invalid_; }
    const std::optional<std::string>& url() const { return url_; }
    plat::Dictionary& params() { return params_; }
    const plat::Dictionary& params() const { return params_; }
    const std::optional<plat::URLComponents>& urlComponents() const { return urlComponents_; }
    const std::vector<std::string>& paths() const { return paths_; }

protected:
    WFMHtmlUri() = default;
    template <class T>
    static std::shared_ptr<T> make(std::string_view url) {
        std::shared_ptr<T> uri(new T());
        uri->setUrl(url);
        return uri;
    }
    // The path segments of the parse (the leading "/" dropped) when there
    // are one or two of them; false otherwise.
    bool readOneOrTwoPathSegments();
    std::optional<std::string> pathSegment(std::size_t index) const;

    std::vector<std::string> paths_;

private:
    bool invalid_ = false;
    std::optional<std::string> url_;
    plat::Dictionary params_;
    std::optional<plat::URLComponents> urlComponents_;
};

// A native page of a component: scheme "cmp" (as written, so "CMP" is
// invalid), the component id as host, one or two path segments (page name
// and page sequence), parameters in the query.
class WFMComponentUri : public WFMHtmlUri {
public:
    static std::shared_ptr<WFMComponentUri> initWithURL(std::string_view url) { return make<WFMComponentUri>(url); }

    bool isValidURL() override;
    std::optional<std::string> parsePageName() const override { return pathSegment(0); }
    std::optional<std::string> parsePageSeq() const override { return pathSegment(1); }

private:
    friend class WFMHtmlUri;
    WFMComponentUri() = default;
};

// Any other scheme: valid on the path rule of component URIs alone.
class WFMUnknownUri : public WFMHtmlUri {
public:
    static std::shared_ptr<WFMUnknownUri> initWithURL(std::string_view url) { return make<WFMUnknownUri>(url); }

    bool isValidURL() override { return readOneOrTwoPathSegments(); }
    std::optional<std::string> parsePageName() const override { return pathSegment(0); }
    std::optional<std::string> parsePageSeq() const override { return pathSegment(1); }

private:
    friend class WFMHtmlUri;
    WFMUnknownUri() = default;
};
