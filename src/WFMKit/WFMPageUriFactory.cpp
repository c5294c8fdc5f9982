#include "WFMKit/WFMPageUriFactory.h"

#include <string>

#include "plat/StringUtils.h"

std::shared_ptr<WFMHtmlUri> WFMPageUriFactory::pageUriWithUrl(std::string_view url) {
    if (plat::isBlank(url)) {
        return nullptr;
    }
    const std::string lower = plat::lowercase(url);
    if (lower.starts_with("cmp")) {
        return WFMComponentUri::initWithURL(url);
    }
    if (lower.starts_with("http") || lower.starts_with("local") || lower.starts_with("online")) {
        return WFMHtmlUri::initWithURL(url);
    }
    return WFMUnknownUri::initWithURL(url);
}
