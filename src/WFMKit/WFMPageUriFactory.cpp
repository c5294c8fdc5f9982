#include "WFMKit/WFMPageUriFactory.h"

#include <string>

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/StringUtils.h"

std::shared_ptr<WFMHtmlUri> WFMPageUriFactory::pageUriWithUrl(std::string_view url) {
    if (mup_stringIsEmpty(plat::Value(url))) {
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
