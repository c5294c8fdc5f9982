#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "WFMWebKit/WFMWebKitStrings.h"
#include "plat/URL.h"

class WFMAlertDialogClass;
namespace plat {
class Bundle;
}

// Resolving web-application addresses for loading, and the process-wide
// alert dialog class of web pages.
//
// Addresses (getWebURL applies each step to the previous result):
//  - the framework's own page parameters ("_kiv..." pairs) are removed;
//  - "http(s)://bundle/<path>" and "http(s)://local/<path>" become files of
//    the framework's bundle and of the documents folder;
//  - "local://<id>/<path>" becomes the downloaded web application's file
//    under the documents folder's "weft_mill/h5_app" when present, else the
//    shipped one under the bundle's "weft_mill/h5_app"; when neither exists
//    the address stays as written (and cannot be loaded);
//  - "online://<id>/<path>" is appended to the host configured for the
//    component; none when there is none.
// Paths taken from an address are percent-decoded and must stay inside their
// root: a ".." component, a NUL, a backslash, or a link leading out refuses
// the whole address (none), so "local://<id>/../../x" opens nothing. The
// query and fragment of a "local" address are not part of the file name;
// they are kept on the file address.
//
// Thread safety: every member may be called from any thread.
class WFMH5AppManagerUtils {
public:
    static constexpr const char* kFrameworkParameterPattern = "(_kiv[^&=]+=[^&=#]*&?)";
    static constexpr const char* kWebApplicationFolder = "weft_mill/h5_app";
    static constexpr const char* kMainComponentId = WFMWebKitStrings::kMainComponentId;

    WFMH5AppManagerUtils() = delete;

    static std::optional<plat::URL> getWebURL(std::string_view address);
    static std::optional<plat::URL> dealZirCharsURL(std::string_view address);
    static std::optional<plat::URL> dealBundleAndLocalURL(const std::optional<plat::URL>& url);
    static std::optional<plat::URL> dealLocalH5AppURL(const std::optional<plat::URL>& url);
    static std::optional<plat::URL> dealOnlineH5AppURL(const std::optional<plat::URL>& url);

    static std::string getMainBundlePath();
    static std::string getDownloadPath();
    static std::shared_ptr<plat::Bundle> getI18nBundle();

    // The dialog class pages' alerts use, kept by its registered name in the
    // framework's one store (WFMAlertDialogInjection, which the factory's
    // injectAlertDialogClass fills too); false for a name the class registry
    // does not know. The getter makes the class through the registry (none
    // before a class was set, or for a class that is no dialog class).
    static bool setAlertDialogClass(std::string_view className);
    static std::shared_ptr<WFMAlertDialogClass> getAlertDialogClass();
};
