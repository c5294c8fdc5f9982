#include "WFMH5/WFMH5AppManagerUtils.h"

#include <filesystem>
#include <regex>

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMH5/WFMAlertDialogClass.h"
#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMAlertDialogInjection.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMWebAddressMatch.h"
#include "WFMWebKit/WFMWebKitStrings.h"
#include "plat/Bundle.h"
#include "plat/ClassRegistry.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"
#include "plat/URLCharacterSet.h"

namespace {

// The text after "<scheme>://": host, path and whatever follows them.
std::optional<std::string> afterScheme(const std::string& address) {
    const auto mark = address.find("://");
    if (mark == std::string::npos) return std::nullopt;
    return address.substr(mark + 3);
}

// Splits "path?query#fragment" into the path and the rest ("?query#fragment").
std::pair<std::string, std::string> splitSuffix(const std::string& text) {
    const auto cut = text.find_first_of("?#");
    if (cut == std::string::npos) return {text, std::string()};
    return {text.substr(0, cut), text.substr(cut)};
}

// The decoded path, when it names nothing above its root.
std::optional<std::string> decodedRelativePath(const std::string& encoded) {
    auto decoded = plat::stringByRemovingPercentEncoding(encoded);
    if (!decoded) return std::nullopt;
    std::size_t start = 0;
    while (start <= decoded->size()) {
        const auto end = std::min(decoded->find('/', start), decoded->size());
        if (decoded->compare(start, end - start, "..") == 0 && end - start == 2) return std::nullopt;
        start = end + 1;
    }
    return decoded;
}

std::optional<plat::URL> fileURL(const std::string& path, const std::string& suffix) {
    const std::string text =
        "file://" + plat::stringByAddingPercentEncoding(path, plat::URLCharacterSet::pathAllowed()) + suffix;
    return plat::URL::URLWithString(text);
}

bool isEmpty(const std::optional<plat::URL>& url) { return !url || url->absoluteString().empty(); }

}  // namespace

std::optional<plat::URL> WFMH5AppManagerUtils::getWebURL(std::string_view address) {
    auto url = dealZirCharsURL(address);
    url = dealBundleAndLocalURL(url);
    url = dealLocalH5AppURL(url);
    return dealOnlineH5AppURL(url);
}

std::optional<plat::URL> WFMH5AppManagerUtils::dealZirCharsURL(std::string_view address) {
    if (address.empty()) return std::nullopt;
    static const std::regex pattern(kFrameworkParameterPattern);
    std::string text = std::regex_replace(std::string(address), pattern, "");
    if (!text.empty() && text.back() == '&') text.pop_back();
    if (!text.empty() && text.back() == '?') text.pop_back();
    return plat::URL::URLWithString(text);
}

std::optional<plat::URL> WFMH5AppManagerUtils::dealBundleAndLocalURL(const std::optional<plat::URL>& url) {
    if (isEmpty(url)) return std::nullopt;
    const std::string scheme = url->scheme().value_or("");
    const std::string host = url->host().value_or("");
    if (scheme != "http" && scheme != "https") return url;
    // The path is relative to the bundle (or Documents) as written, but only
    // files of the web-application folder there may be named: the shipped
    // one for "bundle", the downloaded one for "local".
    std::string root;
    std::shared_ptr<plat::Bundle> webApplications;
    if (host == "bundle") {
        root = getMainBundlePath();
        webApplications = wfm_h5AppEmbeddedBundle();
    } else if (host == "local") {
        root = getDownloadPath();
        webApplications = wfm_h5AppDownloadBundle();
    } else {
        return url;
    }
    auto rest = afterScheme(url->absoluteString());
    if (!rest || !rest->starts_with(host)) return url;
    auto [encodedPath, suffix] = splitSuffix(rest->substr(host.size()));
    if (encodedPath.starts_with("/")) encodedPath.erase(0, 1);
    auto relative = decodedRelativePath(encodedPath);
    auto joined = relative ? plat::SafePath::join(root, *relative) : plat::Result<std::string>(plat::Error());
    const bool inside = joined && webApplications &&
                        !WFMWebAddressMatch::pathBelow(*joined, webApplications->bundlePath()).value_or("").empty();
    if (!relative || !joined || !inside) {
        MUPLogError("refused web address outside its folder: %@", url->absoluteString());
        return std::nullopt;
    }
    return fileURL(*joined, suffix);
}

std::optional<plat::URL> WFMH5AppManagerUtils::dealLocalH5AppURL(const std::optional<plat::URL>& url) {
    if (isEmpty(url)) return std::nullopt;
    if (url->scheme().value_or("") != "local") return url;
    auto rest = afterScheme(url->absoluteString());
    if (!rest) return url;
    auto [encodedPath, suffix] = splitSuffix(*rest);
    auto relative = decodedRelativePath(encodedPath);
    if (!relative) {
        MUPLogError("refused web application address: %@", url->absoluteString());
        return std::nullopt;
    }
    for (const auto& folder : {wfm_h5AppDownloadBundle(), wfm_h5AppEmbeddedBundle()}) {
        if (!folder) continue;
        auto joined = plat::SafePath::join(folder->bundlePath(), *relative);
        if (!joined) {
            MUPLogError("refused web application address: %@", url->absoluteString());
            return std::nullopt;
        }
        std::error_code ec;
        if (std::filesystem::is_regular_file(*joined, ec)) return fileURL(*joined, suffix);
    }
    return url;
}

std::optional<plat::URL> WFMH5AppManagerUtils::dealOnlineH5AppURL(const std::optional<plat::URL>& url) {
    if (isEmpty(url)) return std::nullopt;
    if (url->scheme().value_or("") != "online") return url;
    const std::string host = url->host().value_or("");
    if (host.empty()) return url;
    auto configured = WFMConfigManager::sharedManager()->getHostWithComponentId(host);
    if (!configured || configured->empty()) return std::nullopt;
    std::string base = *configured;
    if (base.back() == '/') base.pop_back();
    auto rest = afterScheme(url->absoluteString());
    if (!rest || !rest->starts_with(host)) return std::nullopt;
    const std::string tail = rest->substr(host.size());
    if (!decodedRelativePath(splitSuffix(tail).first)) {
        MUPLogError("refused web application address: %@", url->absoluteString());
        return std::nullopt;
    }
    return plat::URL::URLWithString(base + tail);
}

std::string WFMH5AppManagerUtils::getMainBundlePath() {
    auto bundle = wfm_bundle();
    return bundle ? bundle->bundlePath() : std::string();
}

std::string WFMH5AppManagerUtils::getDownloadPath() { return plat::Sandbox::documentsDirectory(); }

std::shared_ptr<plat::Bundle> WFMH5AppManagerUtils::getI18nBundle() { return WFMWebKitStrings::getI18nBundle(); }

bool WFMH5AppManagerUtils::setAlertDialogClass(std::string_view className) {
    return WFMAlertDialogInjection::setAlertDialogClass(className);
}

std::shared_ptr<WFMAlertDialogClass> WFMH5AppManagerUtils::getAlertDialogClass() {
    auto name = WFMAlertDialogInjection::alertDialogClass();
    if (!name) return nullptr;
    return std::dynamic_pointer_cast<WFMAlertDialogClass>(plat::ClassRegistry::shared().create(*name));
}
