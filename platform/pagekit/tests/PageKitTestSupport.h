#pragma once

// Shared fixture of the page framework's screen tests: the UI tests' fixture
// (virtual clock, fresh application and screen, windows) with a fresh home
// and no tip left over from an earlier test.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "plat/TipsCenter.h"
#include "support/TestHome.h"

namespace plat::pagekit_test {

class ScreenTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        TipsCenter::resetForTesting();
    }
    void TearDown() override {
        UiTest::TearDown();
        TipsCenter::resetForTesting();
    }
    // Runs transitions and layout passes to their end.
    void settle() {
        test::runPending();
        test::advance(1);
        test::runPending();
    }

    test::TestHome home_;
};

}  // namespace plat::pagekit_test
