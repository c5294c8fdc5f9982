#include "WFMKit/WFMHtmlUri.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/StringUtils.h"
#include "plat/URLCharacterSet.h"

WFMHtmlUri::~WFMHtmlUri() = default;

std::shared_ptr<WFMHtmlUri> WFMHtmlUri::initWithURL(std::string_view url) { return make<WFMHtmlUri>(url); }

bool WFMHtmlUri::isValidURL() {
    if (!urlComponents_ || !urlComponents_->scheme()) {
        return false;
    }
    const std::string scheme = plat::lowercase(*urlComponents_->scheme());
    return scheme == "http" || scheme == "https" || scheme == "local" || scheme == "online";
}

std::optional<std::string> WFMHtmlUri::parsePageName() const { return std::nullopt; }

std::optional<std::string> WFMHtmlUri::parsePageSeq() const { return std::nullopt; }

plat::Dictionary WFMHtmlUri::parseParam() const {
    plat::Dictionary params;
    if (!urlComponents_) {
        return params;
    }
    const auto items = urlComponents_->queryItems();
    if (!items) {
        return params;
    }
    for (const auto& item : *items) {
        if (!item.name.empty() && item.value) {
            params.set(item.name, *item.value);
        }
    }
    return params;
}

std::optional<std::string> WFMHtmlUri::parseUrlWithoutProtocol() const {
    if (!urlComponents_) {
        return std::nullopt;
    }
    const auto text = urlComponents_->string();
    if (!text) {
        return std::nullopt;
    }
    const auto pieces = plat::split(*text, "//");
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    return pieces[1];
}

std::optional<std::string> WFMHtmlUri::parseUrlWithoutParameters() const {
    if (!urlComponents_) {
        return std::nullopt;
    }
    auto text = urlComponents_->string();
    if (!text) {
        return std::nullopt;
    }
    const auto question = text->find('?');
    if (question != std::string::npos) {
        text->resize(question);
    }
    return text;
}

void WFMHtmlUri::setUrl(std::string_view url) {
    if (url_ && *url_ == url) {
        return;
    }
    urlComponents_ = plat::URLComponents::componentsWithString(url);
    paths_.clear();
    invalid_ = !isValidURL();
    if (invalid_) {
        url_.reset();
        params_.clear();
        MUPLogError("URL【%@】不合法，请检查是否符合标准", url);
        return;
    }
    url_ = std::string(url);
    params_ = parseParam();
}

bool WFMHtmlUri::readOneOrTwoPathSegments() {
    paths_.clear();
    if (!urlComponents_) {
        return false;
    }
    // Segments are split in the encoded path, so an encoded "/" stays inside its segment.
    for (const auto& segment : plat::split(urlComponents_->percentEncodedPath(), "/")) {
        if (!segment.empty()) {
            paths_.push_back(plat::stringByRemovingPercentEncoding(segment).value_or(segment));
        }
    }
    return paths_.size() == 1 || paths_.size() == 2;
}

std::optional<std::string> WFMHtmlUri::pathSegment(std::size_t index) const {
    if (invalid() || index >= paths_.size()) {
        return std::nullopt;
    }
    return paths_[index];
}

bool WFMComponentUri::isValidURL() {
    const bool pathOk = readOneOrTwoPathSegments();
    if (!urlComponents() || !urlComponents()->scheme()) {
        return false;
    }
    return urlComponents()->scheme()->starts_with("cmp") && pathOk;
}
