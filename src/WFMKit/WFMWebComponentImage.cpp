#include "WFMKit/WFMWebComponentImage.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"

WFMSkin::ImagePtr WFMWebComponentImage::imageNamed(std::string_view name) {
    if (mup_stringIsEmpty(plat::Value(name))) {
        return nullptr;
    }
    return WFMSkin::imageNamed(name);
}
