#pragma once

#include <memory>
#include <string_view>

namespace plat {
class Bundle;
}

// The bundles that hold the foundation's language resources. In this
// statically linked application they all lie in the main bundle.
//
// Thread safety: callable from any thread.

// The bundle that holds the foundation's resources (found once per process).
std::shared_ptr<plat::Bundle> mup_bundlePrivate();
// "default_i18n.bundle" of the private bundle, opened once per process; null
// when absent (and for the rest of the process).
std::shared_ptr<plat::Bundle> mup_defaultI18nBundle();
// "<id>_i18n.bundle" of the private bundle; null for a blank id or when there
// is none. Found bundles are kept; a missing one is sought again next time.
std::shared_ptr<plat::Bundle> mup_i18nBundleWithComponentId(std::string_view componentId);
// Forgets the bundles found so far (for tests that change the main bundle).
void mup_resetI18nBundlesForTesting();
