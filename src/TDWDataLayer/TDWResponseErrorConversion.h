#pragma once
// The response-error conversion that REST managers install as their error
// handler (MUPHttpRequestOperationManager::setErrorHandler):
//
//  - an answer with a failing HTTP status (the JSON reader's response-
//    validation error, code -1011) becomes an error of TDWErrorURLDomain
//    with the same code; its user information holds the answer's JSON body
//    as a TDWExtraErrorInfo under TDWErrorResponseKey, the server's message
//    (when it has one) as the localized description, the HTTP status under
//    TDWErrorHTTPStatusCodeKey and the original error as the underlying one;
//  - when that body is not JSON, the parse error is answered instead (with
//    the original error as its underlying one);
//  - every other error, and no error, passes unchanged.
//
// It is called on every read of an operation's error, so it is pure: it
// reads the operation's response and body and changes nothing.

#include <memory>
#include <optional>

#include "MUPFoundationNetworking/MUPHTTPRequestOperation.h"
#include "plat/Error.h"

/// User-information key of the HTTP status of a converted error (an integer).
inline constexpr const char* TDWErrorHTTPStatusCodeKey = "com.qj.kxp.kiv.error.statusCode";

std::optional<plat::Error> tdw_convertResponseError(const std::shared_ptr<MUPHTTPRequestOperation>& operation,
                                                    const std::optional<plat::Error>& error);
