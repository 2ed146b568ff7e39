/*
 * Checks that IdentityFields and ParseIdentityFields round-trip, that each kind of broken input is
 * refused with a reason, and that SessionDeviceName keeps two same-model devices apart under
 * click_race's name normalisation while their vendor and product ids still parse back.
 */
#include "evdev/evdev_identity.h"

#include <gtest/gtest.h>

#include "click_race/device_identity.h"

namespace evdev {
namespace {

EvdevIdentity Tablet(const char* phys, const char* uniq) {
  return {0x0003, 0x0627, 0x0001, 0x0001, "QEMU QEMU USB Tablet", phys, uniq, "/dev/input/event4"};
}

TEST(EvdevIdentity, FieldsReadBackWhateverTheTextsHold) {
  // The name's '%', '=', tab and spaces, the empty phys and the spaced uniq cover every escape
  // case; the defaulted operator== compares every field.
  const EvdevIdentity odd = {
      0x0005, 0xabcd, 0x00ff, 0xffff, "Mouse 100% = fine\tnow", "", "uniq with spaces", "/dev/input/event12"};
  for (const EvdevIdentity& identity : {Tablet("usb-0000:00:03.0-1/input0", "ta-serial"), odd}) {
    std::string error;
    const std::optional<EvdevIdentity> read = ParseIdentityFields(IdentityFields(identity), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, identity);
  }
}

TEST(EvdevIdentity, BrokenFieldsAreRefusedWithWhy) {
  const char* const broken[] = {
      "bus=0003 vendor=0627 product=0001",                           // no version
      "bus=0003 vendor=06271 product=0001 version=0001",             // five digits
      "bus=0003 vendor=06g7 product=0001 version=0001",              // not hex
      "bus=0003 vendor=0627 product=0001 version=0001 name=bad%4",   // cut escape
      "bus=0003 vendor=0627 product=0001 version=0001 name=bad%zz",  // not an escape
      "bus=0003 vendor=0627 product=0001 version=0001 lonely",       // no '='
  };
  for (const char* fields : broken) {
    std::string error;
    EXPECT_FALSE(ParseIdentityFields(fields, error)) << fields;
    EXPECT_FALSE(error.empty()) << fields;
  }
  std::string error;
  // An unknown key and ids shorter than four digits are accepted.
  EXPECT_TRUE(ParseIdentityFields("later=field bus=3 vendor=627 product=1 version=1", error)) << error;
}

TEST(EvdevIdentity, TwoIdenticalMiceAreTwoDevicesWithTheirIdsShown) {
  const std::wstring a = SessionDeviceName(Tablet("usb-0000:00:03.0-1/input0", "ta-serial"));
  const std::wstring b = SessionDeviceName(Tablet("usb-0000:00:03.0-2/input0", "tb-serial"));
  const std::wstring bWithoutSerial = SessionDeviceName(Tablet("usb-0000:00:03.0-2/input0", ""));
  // The two tablets differ only in phys and uniq; normalisation must keep them apart even when one
  // has no serial.
  EXPECT_NE(click_race::NormalizeDeviceName(a), click_race::NormalizeDeviceName(b));
  EXPECT_NE(click_race::NormalizeDeviceName(a), click_race::NormalizeDeviceName(bWithoutSerial));
  // Both names still parse to the same vendor and product ids.
  EXPECT_EQ(click_race::DeviceIdsText(click_race::ParseDeviceIds(a)), L"0627:0001");
  EXPECT_EQ(click_race::DeviceIdsText(click_race::ParseDeviceIds(b)), L"0627:0001");
}

}  // namespace
}  // namespace evdev
