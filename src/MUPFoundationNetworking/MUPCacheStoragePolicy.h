#pragma once
// Which answers of intercepted loads the loading system may store.

#include "plat/HTTPURLResponse.h"
#include "plat/URLProtocol.h"
#include "plat/URLRequest.h"

/// Not allowed for status codes other than 200, 203, 206, 301, 304, 404 and
/// 410, for an answer whose "Cache-Control" holds "no-store", and for a
/// request whose "Cache-Control" holds both "no-store" and "no-cache";
/// otherwise allowed in memory only for https and allowed for the rest.
plat::URLCacheStoragePolicy MUPCacheStoragePolicyForRequestAndResponse(const plat::URLRequest& request,
                                                                       const plat::HTTPURLResponse& response);
