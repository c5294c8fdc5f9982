#include "plat/Device.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(DeviceTest, IdiomAndHardwareModelAreSettableAndReset) {
    Device::reset();
    EXPECT_EQ(Device::userInterfaceIdiom(), UserInterfaceIdiom::Phone);
    EXPECT_EQ(Device::hardwareModelIdentifier(), "iPhone8,1");
    Device::setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
    Device::setHardwareModelIdentifier("iPad6,7");
    EXPECT_EQ(Device::userInterfaceIdiom(), UserInterfaceIdiom::Pad);
    EXPECT_EQ(Device::hardwareModelIdentifier(), "iPad6,7");
    Device::reset();
    EXPECT_EQ(Device::userInterfaceIdiom(), UserInterfaceIdiom::Phone);
    EXPECT_EQ(Device::hardwareModelIdentifier(), "iPhone8,1");
}

}  // namespace
}  // namespace plat
