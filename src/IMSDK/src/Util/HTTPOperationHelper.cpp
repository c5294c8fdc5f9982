#include "IMSDK/src/Util/HTTPOperationHelper.h"

#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"

plat::Error HTTPOperationHelper::errorWith(const plat::Value&, const plat::Error& error) { return error; }

plat::Error HTTPOperationHelper::errorWithCode(const std::string& code) {
    auto info = TDWExtraErrorInfo::init();
    info->setCode(code);
    return plat::Error(kAddressBookErrorDomain, 400, plat::Dictionary{{TDWErrorResponseKey, plat::Value(info)}});
}

plat::Error HTTPOperationHelper::errorAddressBookException() { return errorWithCode("IMSDK/ADDRESSBOOK_EXCEPTION"); }
