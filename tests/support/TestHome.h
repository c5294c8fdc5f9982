#pragma once

#include <gtest/gtest.h>

#include <string>

namespace plat::test {

/// A fresh, empty home folder for one test. While it lives, every sandbox
/// root (Documents, Library, Caches, Preferences, tmp) lies below it, and the
/// process-wide user defaults and keychain start over, so a test sees no
/// state of an earlier one.
///
/// The folder is made under $TMPDIR (or /tmp) with the running test's name in
/// it, and removed at the end unless the environment variable
/// APP_KEEP_TEST_HOME is set (then its path is printed).
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// Fixture base for tests that touch the sandbox: each test gets its own home.
class TestHomeFixture : public ::testing::Test {
protected:
    const std::string& homePath() const { return home_.path(); }

private:
    TestHome home_;
};

}  // namespace plat::test
