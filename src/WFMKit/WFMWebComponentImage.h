#pragma once

#include <string_view>

#include "WFMKit/WFMSkin.h"

// Images for web components: none for a blank name, else WFMSkin::imageNamed.
class WFMWebComponentImage {
public:
    WFMWebComponentImage() = delete;
    static WFMSkin::ImagePtr imageNamed(std::string_view name);
};
