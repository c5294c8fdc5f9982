#include "MUPFoundationUtils/NSBundle+MUPSandbox.h"

#include <filesystem>

#include "plat/Bundle.h"
#include "plat/Sandbox.h"

namespace fs = std::filesystem;

namespace {

std::string executableName() {
    return plat::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleExecutable").asString();
}

fs::path applicationPackage() {
    return fs::path(plat::Sandbox::documentsDirectory()).parent_path() / (executableName() + ".app");
}

}  // namespace

std::string mup_directory(MUPSearchPathDirectory directory) {
    switch (directory) {
        case MUPSearchPathDirectory::Documents: return plat::Sandbox::documentsDirectory();
        case MUPSearchPathDirectory::Library: return plat::Sandbox::libraryDirectory();
        case MUPSearchPathDirectory::Caches: return plat::Sandbox::cachesDirectory();
        case MUPSearchPathDirectory::Preferences: return plat::Sandbox::preferencesDirectory();
    }
    return plat::Sandbox::documentsDirectory();
}

std::string mup_documentsDirectory() { return mup_directory(MUPSearchPathDirectory::Documents); }
std::string mup_cachesDirectory() { return mup_directory(MUPSearchPathDirectory::Caches); }
std::string mup_tmpDirectory() { return plat::Sandbox::temporaryDirectory(); }
std::string mup_homeDirectory() { return plat::Sandbox::home(); }

std::string mup_codeResourcesPath() { return (applicationPackage() / "_CodeSignature" / "CodeResources").string(); }

std::string mup_binaryPath() { return (applicationPackage() / executableName()).string(); }
