#pragma once
// The errors of the contacts and groups calls: a failed request's error as it
// is, and the errors of the calls' own checks in the domain
// "AddressBookErrorDomain" with the code 400, carrying under
// "com.qj.kxp.kiv.error.response" a TDWExtraErrorInfo whose code is the
// area/code text ("IMSDK/GROUP_NOT_FOUND"), as a server error body would.
//
// Thread safety: stateless; any thread.

#include <string>

#include "plat/Error.h"
#include "plat/Value.h"

class HTTPOperationHelper {
public:
    HTTPOperationHelper() = delete;

    static constexpr const char* kAddressBookErrorDomain = "AddressBookErrorDomain";

    static plat::Error errorWith(const plat::Value& object, const plat::Error& error);
    static plat::Error errorWithCode(const std::string& code);
    /// errorWithCode("IMSDK/ADDRESSBOOK_EXCEPTION").
    static plat::Error errorAddressBookException();
};
