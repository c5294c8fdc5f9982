#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class Bundle;
}

// The bundles of the framework: its resource bundle (the main bundle of this
// statically linked application), language bundles ("<id>_i18n.bundle",
// "default_i18n.bundle"), skin bundles ("<id>_skin.bundle",
// "default_skin.bundle", and those of dynamic styles in the documents
// folder) and the two web-application folders.
//
// Component language and skin bundles, once found, are kept in one
// process-wide map by name; a name that is not found is sought again on the
// next call.
//
// Thread safety: callable from any thread; the map is guarded by one lock.

std::shared_ptr<plat::Bundle> wfm_bundlePrivate();
// The bundle of the main bundle's first preferred localisation inside the
// resource `bundleName` of the bundle that holds `className` (every class
// lies in the main bundle here).
std::shared_ptr<plat::Bundle> wfm_localizationBundlePrivateWithClass(std::string_view className,
                                                                     std::string_view bundleName);
std::shared_ptr<plat::Bundle> wfm_defaultI18nBundle();
std::shared_ptr<plat::Bundle> wfm_i18nBundleWithComponentId(std::string_view componentId);
// "weft_mill/h5_app" of the resource bundle, and of the documents folder
// (created when missing).
std::shared_ptr<plat::Bundle> wfm_h5AppEmbeddedBundle();
std::shared_ptr<plat::Bundle> wfm_h5AppDownloadBundle();

// Skin bundles. The default skin bundle of the current style: the shipped
// one for "default", else the style's own (falling back to the shipped one).
std::shared_ptr<plat::Bundle> wfm_defaultSkinBundle();
std::shared_ptr<plat::Bundle> wfm_defaultSkinBundleForDefaultSkin();
std::shared_ptr<plat::Bundle> wfm_defaultSkinBundleWithStyle(std::string_view style);
std::shared_ptr<plat::Bundle> wfm_skinBundleWithComponentId(std::string_view componentId);
std::shared_ptr<plat::Bundle> wfm_skinBundleWithComponentId(std::string_view componentId,
                                                            std::string_view subDirectory);

// The texts attached to a bundle object: the cache identity of its colour and
// font tables, and the component whose skin or language bundle it is.
std::optional<std::string> wfm_identity(const plat::Bundle& bundle);
void wfm_setIdentity(plat::Bundle& bundle, std::optional<std::string> identity);
std::optional<std::string> wfm_componentId(const plat::Bundle& bundle);
void wfm_setComponentId(plat::Bundle& bundle, std::optional<std::string> componentId);

// Forgets every bundle and folder found so far, so a test can point the main
// bundle and the documents folder elsewhere.
void wfm_resetBundlesForTesting();
void wfm_resetWeftMillDirectoryForTesting();
