#include "support/TestHome.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "plat/Keychain.h"
#include "plat/Sandbox.h"
#include "plat/UserDefaults.h"

namespace plat::test {
namespace {

std::string sanitized(std::string text) {
    for (auto& c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!plain) c = '_';
    }
    return text.substr(0, 80);
}

std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "no-test";
    return sanitized(std::string(info->test_suite_name()) + "." + info->name());
}

void resetProcessWideState() {
    UserDefaults::resetForTesting();
    Keychain::resetForTesting();
}

}  // namespace

TestHome::TestHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    std::string pattern = base + "/plat-home-" + currentTestName() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a test home under " + base);
    path_ = pattern;
    resetProcessWideState();
    Sandbox::setHome(path_);
}

TestHome::~TestHome() {
    resetProcessWideState();
    Sandbox::setHome("");
    if (const char* keep = std::getenv("APP_KEEP_TEST_HOME"); keep && *keep) {
        std::fprintf(stderr, "test home kept: %s\n", path_.c_str());
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace plat::test
