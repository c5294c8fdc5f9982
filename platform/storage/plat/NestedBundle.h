#pragma once

#include <memory>
#include <string>

namespace plat {

class Bundle;

/// The resource bundle a library ships inside the application's bundle: the
/// folder `folderName` ("UCSDKBundle.bundle") of the main bundle when that
/// folder exists, else the main bundle itself. The answer is found once per
/// main bundle path and folder name and kept until the main bundle moves.
///
/// Thread safe.
std::shared_ptr<Bundle> nestedBundleOfMainBundle(const std::string& folderName);

}  // namespace plat
