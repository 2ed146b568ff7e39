/*
 * Table-driven tests of ParseDeviceIds, DeviceIdsText and NormalizeDeviceName over real-shaped,
 * truncated, malformed and boundary-length device names. Each case carries a name, which labels
 * both the generated test and any failure output.
 */
#include "click_race/device_identity.h"

#include <string>

#include <gtest/gtest.h>

namespace click_race {
namespace {

struct IdsCase {
  const char* name;
  std::wstring deviceName;
  bool valid;
  std::uint16_t vendor, product;
  std::wstring text;
};
// Prints only the case name, so a failing parameter is reported by name rather than by its wide
// strings.
void PrintTo(const IdsCase& c, std::ostream* os) { *os << c.name; }

class ParseDeviceIdsTest : public testing::TestWithParam<IdsCase> {};

TEST_P(ParseDeviceIdsTest, ReadsVendorAndProduct) {
  const IdsCase& c = GetParam();
  const DeviceIds ids = ParseDeviceIds(c.deviceName);
  EXPECT_EQ(ids.valid, c.valid);
  // The ids are compared only for valid cases; the text is always checked, and it must be empty
  // whenever valid is false.
  if (c.valid) {
    EXPECT_EQ(ids.vendor, c.vendor);
    EXPECT_EQ(ids.product, c.product);
  }
  EXPECT_EQ(DeviceIdsText(ids), c.text);
}

// A trailing '#' segment appended to most names; ParseDeviceIds reads only the segment after the
// first '#', so it cannot add ids.
const std::wstring kGuid = L"#{378de44c-56ef-11d1-bc8c-00a0c91405dd}";

// ProductBeforeVendor fails because the product tag is searched only after the vendor's tag.
// IdsOnlyInTheInstancePart fails because the segment read is "MOUSE". TagInsideAWord fails because
// 'X' before the tag is alphanumeric. TruncatedAfterIds passes because, with no second '#', the
// segment runs to the end. The 8-digit Bluetooth vendor keeps its last four digits as 046D, while
// 7 digits are refused. EmbeddedNul cuts the name at the NUL, which leaves no product. The prefix
// up to the second '#' is 26 characters, so LongestAccepted is exactly 1024 characters and
// Overlong is over it.
INSTANTIATE_TEST_SUITE_P(
    Names, ParseDeviceIdsTest,
    testing::Values(
        IdsCase{"UsbMouse", L"\\\\?\\HID#VID_046D&PID_C08B&MI_00#7&1a2b3c&0&0000" + kGuid, true, 0x046D, 0xC08B,
                L"046D:C08B"},
        IdsCase{"KernelPrefix", L"\\??\\HID#VID_046D&PID_C08B&MI_00#7&1a2b3c&0&0000" + kGuid, true, 0x046D, 0xC08B,
                L"046D:C08B"},
        IdsCase{"LowerCase", L"\\\\?\\hid#vid_1532&pid_00b7&mi_00#7&2f4e&0&0000" + kGuid, true, 0x1532, 0x00B7,
                L"1532:00B7"},
        IdsCase{"WineMouse", L"\\\\?\\HID#VID_845E&PID_0001#0&0000&0&0" + kGuid, true, 0x845E, 0x0001, L"845E:0001"},
        IdsCase{"AllZeroIdsAreStillIds", L"\\\\?\\HID#VID_0000&PID_0000#1" + kGuid, true, 0, 0, L"0000:0000"},
        IdsCase{"ColumnWithCollection", L"\\\\?\\HID#VID_3434&PID_D030&MI_01&Col02#8&1&0&0001" + kGuid, true, 0x3434,
                0xD030, L"3434:D030"},
        IdsCase{"BluetoothClassic",
                L"\\\\?\\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&0002046d_PID&b016&Col01#9&2" + kGuid, true,
                0x046D, 0xB016, L"046D:B016"},
        IdsCase{"BluetoothLowEnergy",
                L"\\\\?\\HID#{00001812-0000-1000-8000-00805f9b34fb}_Dev_VID&02046d_PID&b023_REV&0003#a&1" + kGuid, true,
                0x046D, 0xB023, L"046D:B023"},
        IdsCase{"BluetoothVendorOddDigits",
                L"\\\\?\\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&002046d_PID&b016#9&2" + kGuid, false, 0, 0,
                L""},
        IdsCase{"NoIds", L"\\\\?\\ACPI#PNP0F13#4&2b&0" + kGuid, false, 0, 0, L""},
        IdsCase{"NoProduct", L"\\\\?\\HID#VID_046D&MI_00#7&1" + kGuid, false, 0, 0, L""},
        IdsCase{"ProductBeforeVendor", L"\\\\?\\HID#PID_C08B&VID_046D#7&1" + kGuid, false, 0, 0, L""},
        IdsCase{"IdsOnlyInTheInstancePart", L"\\\\?\\HID#MOUSE#VID_046D&PID_C08B" + kGuid, false, 0, 0, L""},
        IdsCase{"ThreeDigits", L"\\\\?\\HID#VID_46D&PID_C08B#7&1" + kGuid, false, 0, 0, L""},
        IdsCase{"FiveDigits", L"\\\\?\\HID#VID_046D0&PID_C08B#7&1" + kGuid, false, 0, 0, L""},
        IdsCase{"NotHex", L"\\\\?\\HID#VID_04GD&PID_C08B#7&1" + kGuid, false, 0, 0, L""},
        IdsCase{"TagInsideAWord", L"\\\\?\\HID#XVID_046D&PID_C08B#7&1" + kGuid, false, 0, 0, L""},
        IdsCase{"TruncatedAfterTag", L"\\\\?\\HID#VID_046D&PID_", false, 0, 0, L""},
        IdsCase{"TruncatedInDigits", L"\\\\?\\HID#VID_046D&PID_C0", false, 0, 0, L""},
        IdsCase{"TruncatedAfterIds", L"\\\\?\\HID#VID_046D&PID_C08B", true, 0x046D, 0xC08B, L"046D:C08B"},
        IdsCase{"NoSeparator", L"VID_046D&PID_C08B", false, 0, 0, L""}, IdsCase{"Empty", L"", false, 0, 0, L""},
        IdsCase{"Garbage", std::wstring(L"\x0001\xFFFF#\xD800VID_\x0660\x0661\x0662\x0663&PID_1234#", 22), false, 0, 0,
                L""},
        IdsCase{"EmbeddedNul", std::wstring(L"\\\\?\\HID#VID_046D\0PID_C08B#7", 27), false, 0, 0, L""},
        IdsCase{"Overlong", L"\\\\?\\HID#VID_046D&PID_C08B#" + std::wstring(kMaxDeviceNameLength, L'7'), false, 0, 0,
                L""},
        IdsCase{"LongestAccepted", L"\\\\?\\HID#VID_046D&PID_C08B#" + std::wstring(kMaxDeviceNameLength - 26, L'7'),
                true, 0x046D, 0xC08B, L"046D:C08B"}),
    [](const auto& info) { return info.param.name; });

struct NormalizeCase {
  const char* name;
  std::wstring deviceName;
  std::wstring normalized;
};
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class NormalizeDeviceNameTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeDeviceNameTest, GivesOneSpellingPerDevice) {
  // The normalization must match the expected string exactly, character for character.
  EXPECT_EQ(NormalizeDeviceName(GetParam().deviceName), GetParam().normalized);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NormalizeDeviceNameTest,
    testing::Values(NormalizeCase{"UserPrefixUpperCased", L"\\\\?\\hid#vid_046d&pid_c08b#7&1a2b{ab}",
                                  L"\\\\?\\HID#VID_046D&PID_C08B#7&1A2B{AB}"},
                    NormalizeCase{"KernelPrefixBecomesUserPrefix", L"\\??\\HID#VID_046D&PID_C08B#7&1a2b{ab}",
                                  L"\\\\?\\HID#VID_046D&PID_C08B#7&1A2B{AB}"},
                    NormalizeCase{"QuestionMarksElsewhereKept", L"X\\??\\a", L"X\\??\\A"},
                    NormalizeCase{"NonAsciiKept", L"\\\\?\\\x00E9\x0431", L"\\\\?\\\x00E9\x0431"},
                    NormalizeCase{"EndsAtTheTerminator", std::wstring(L"\\\\?\\a\0b", 7), L"\\\\?\\A"},
                    NormalizeCase{"Empty", L"", L""},
                    NormalizeCase{"Overlong", std::wstring(kMaxDeviceNameLength + 1, L'a'), L""},
                    NormalizeCase{"LongestAccepted", std::wstring(kMaxDeviceNameLength, L'a'),
                                  std::wstring(kMaxDeviceNameLength, L'A')}),
    [](const auto& info) { return info.param.name; });

TEST(DeviceIdsTextTest, WritesEveryDigitInUpperCaseHex) {
  EXPECT_EQ(DeviceIdsText({0xABCD, 0x0123, true}), L"ABCD:0123");
  EXPECT_EQ(DeviceIdsText({0xFFFF, 0xFFFF, true}), L"FFFF:FFFF");
  // A false valid flag gives empty text even when the ids are non-zero.
  EXPECT_EQ(DeviceIdsText({0x1234, 0x5678, false}), L"");
}

}  // namespace
}  // namespace click_race
