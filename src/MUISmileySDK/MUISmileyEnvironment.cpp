#include "MUISmileySDK/MUISmileyEnvironment.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Sandbox.h"

namespace {
constexpr const char* kApiPath = "/v0.3";
constexpr const char* kDevelopmentBase = "https://emoticon-dev.im.kxp.example";
constexpr const char* kBetaBase = "https://emoticon-beta.im.kxp.example";
constexpr const char* kTestBase = "https://emoticon-test.im.kxp.example";
constexpr const char* kReleaseBase = "https://emoticon.im.kxp.example";
constexpr const char* kCloudBase = "https://emoticon.cloud.kxp.example";
}  // namespace

std::string MUISmileyEnvironment::smileyHostWithType(std::int64_t type) {
    const char* base = kReleaseBase;
    switch (type) {
        case 1:
        case 2: base = kDevelopmentBase; break;
        case 5: base = kBetaBase; break;
        case 6: base = kTestBase; break;
        case 8: base = kReleaseBase; break;
        case 10: base = kCloudBase; break;
        default:
            MUPLogWarn("无此环境配置, %lu", static_cast<unsigned long>(type));
            base = kReleaseBase;
            break;
    }
    return std::string(base) + kApiPath;
}

std::string MUISmileyEnvironment::smileyPathWithType(std::int64_t type) {
    const std::string folder = plat::format("%@.%ld", kSandboxName, static_cast<long>(type));
    std::string path = plat::Sandbox::documentsDirectory() + "/" + folder;
    if (!plat::FileManager::isDirectory(path)) {
        touch(path);
    }
    return path;
}

bool MUISmileyEnvironment::touch(const std::string& path) {
    if (plat::FileManager::isDirectory(path)) return true;
    return plat::FileManager::createDirectory(path, true).ok();
}
