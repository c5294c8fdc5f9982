#pragma once

#include <gtest/gtest.h>

#include "../../core/tests/PythonPeer.h"
#include "support/RunLoopPump.h"
#include "plat/AudioSession.h"
#include "plat/CaptureDevice.h"

namespace plat::test {

// A test on the virtual clock with a fresh audio session and capture devices
// and a temporary folder for the files it makes.
class MediaFixture : public ::testing::Test {
protected:
    MediaFixture() {
        AudioSession::resetSharedInstance();
        CaptureDevice::reset();
    }
    ~MediaFixture() override {
        runPending();
        AudioSession::resetSharedInstance();
        CaptureDevice::reset();
    }

    std::shared_ptr<AudioSession> session() { return AudioSession::sharedInstance(); }

    VirtualClockScope clock_;
    TempFolder folder_;
};

}  // namespace plat::test
