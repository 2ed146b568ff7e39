// The case rule of device names: only A-Z and a-z fold, and names compare in full length.
#include "device_library/ascii_case.h"

#include <gtest/gtest.h>

namespace device_library {
namespace {

TEST(SameDeviceName, FoldsOnlyAToZAndComparesFullLength) {
  EXPECT_TRUE(SameDeviceName(u"USB\\VID_09DA&PID_1111", u"usb\\vid_09da&pid_1111"));
  EXPECT_FALSE(SameDeviceName(u"USB\\VID_09DA", u"USB\\VID_09DA&"));
  EXPECT_FALSE(SameDeviceName(u"\u00C9", u"\u00E9"));  // outside A-Z nothing folds
  EXPECT_FALSE(SameDeviceName(u"[", u"{"));
  EXPECT_TRUE(SameDeviceName(u"", u""));
}

TEST(AsciiLowered, LowersAToZAndLeavesEveryOtherUnit) {
  EXPECT_EQ(AsciiLowered(u"\\\\?\\HID#VID_09DA&PID_1A2B"), u"\\\\?\\hid#vid_09da&pid_1a2b");
  EXPECT_EQ(AsciiLowered(u"@[`{\u00C9\u0130Zz"), u"@[`{\u00C9\u0130zz");  // the neighbours of A-Z stay
  EXPECT_EQ(AsciiLowered(u""), u"");
}

}  // namespace
}  // namespace device_library
