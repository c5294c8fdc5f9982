#pragma once

#include <string>

#include "plat/PageOrigin.h"
#include "plat/WebView.h"

// The one trust decision about a web page, made when the web view commits
// it. A page is trusted when
//  - it is a file inside one of the application's web-application folders
//    ("weft_mill/h5_app" under the documents directory, or shipped in the
//    framework's bundle), compared as canonical paths; or
//  - it is an https page whose address lies under the host of an announced
//    web application (scheme, host and port equal, path on a "/" boundary;
//    never a text prefix). Plain http pages are never trusted.
// Every other page (other hosts, about:blank, other files) is untrusted: it
// may load, but it gets no bridge object, triggers no framework event,
// receives none, and its "cmp" links open nothing.
//
// Thread safety: callable from any thread.
class WFMWebTrustPolicy {
public:
    WFMWebTrustPolicy() = delete;

    static bool isTrustedPage(const plat::PageOrigin& origin, const std::string& url);
    // isTrustedPage as a web view's policy.
    static plat::WebTrustPolicy policy();
};
