#pragma once

#include <memory>
#include <string_view>

#include "WFMKit/WFMHtmlUri.h"

// Chooses the parser of a page URI string by its lower-cased start: "cmp"
// gives a component URI; "http" (also "https"), "local" and "online" a web
// URI; anything else an other URI. The parser is answered even when it is
// invalid; a blank string gives none.
class WFMPageUriFactory {
public:
    WFMPageUriFactory() = delete;
    static std::shared_ptr<WFMHtmlUri> pageUriWithUrl(std::string_view url);
};
