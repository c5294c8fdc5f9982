#include "WFMKit/WFMPageUri.h"

#include "WFMKit/WFMPageUriFactory.h"
#include "plat/Format.h"
#include "plat/StringUtils.h"

std::shared_ptr<WFMPageUri> WFMPageUri::initWithURL(std::string_view url) {
    std::shared_ptr<WFMPageUri> page(new WFMPageUri());
    page->internalUri_ = WFMPageUriFactory::pageUriWithUrl(url);
    if (page->internalUri_ && page->internalUri_->invalid()) {
        return nullptr;
    }
    return page;
}

std::string WFMPageUri::description() const {
    const auto text = url();
    return plat::format("<%@: %p> %@", className(), static_cast<const void*>(this),
                        text ? plat::Value(*text) : plat::Value());
}

void WFMPageUri::setUrl(std::string_view url) {
    const auto current = this->url();
    if (current && *current == url) {
        return;
    }
    internalUri_ = WFMPageUriFactory::pageUriWithUrl(url);
}

std::optional<std::string> WFMPageUri::url() const { return internalUri_ ? internalUri_->url() : std::nullopt; }

std::optional<std::string> WFMPageUri::getProtocol() const {
    if (!usable()) {
        return std::nullopt;
    }
    const auto& parts = internalUri_->urlComponents();
    if (!parts || !parts->scheme()) {
        return std::nullopt;
    }
    std::string scheme = plat::lowercase(*parts->scheme());
    if (scheme == "cmp") {
        return scheme;
    }
    if (scheme == "http" || scheme == "https" || scheme == "local" || scheme == "online") {
        return std::string("html");
    }
    return scheme;
}

std::int64_t WFMPageUri::getProtocolType() const {
    const auto protocol = getProtocol();
    if (protocol == "cmp") {
        return WFMProtocolTypeComponent;
    }
    if (protocol == "html") {
        return WFMProtocolTypeHtml;
    }
    return WFMProtocolTypeUnknown;
}

std::optional<std::string> WFMPageUri::getPlugin() const {
    if (!usable() || !internalUri_->urlComponents()) {
        return std::nullopt;
    }
    return internalUri_->urlComponents()->host();
}

std::optional<std::string> WFMPageUri::getPageName() const {
    return usable() ? internalUri_->parsePageName() : std::nullopt;
}

std::optional<std::string> WFMPageUri::getPageSeq() const {
    return usable() ? internalUri_->parsePageSeq() : std::nullopt;
}

plat::Dictionary* WFMPageUri::getParam() { return usable() ? &internalUri_->params() : nullptr; }

const plat::Dictionary* WFMPageUri::getParam() const { return usable() ? &internalUri_->params() : nullptr; }

void WFMPageUri::setParam(const plat::Dictionary& params) {
    if (internalUri_) {
        internalUri_->setParam(params);
    }
}

std::optional<std::string> WFMPageUri::getPageUrl() const { return usable() ? internalUri_->url() : std::nullopt; }

std::optional<std::string> WFMPageUri::getUrlWithoutProtocal() const {
    return internalUri_ ? internalUri_->parseUrlWithoutProtocol() : std::nullopt;
}

std::optional<std::string> WFMPageUri::getUrlWithoutParameters() const {
    return internalUri_ ? internalUri_->parseUrlWithoutParameters() : std::nullopt;
}

bool WFMPageUri::isValid() const { return !internalUri_ || !internalUri_->invalid(); }
