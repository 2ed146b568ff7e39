/*
 * Tests DeviceTable. The cases cover index order by first appearance, handles rejoining a device
 * by normalized name, unreadable names kept apart, and the device and handle caps with their
 * refusal count. A final case checks that Clear starts indexing from zero again.
 */
#include "click_race/device_table.h"

#include <string>

#include <gtest/gtest.h>

namespace click_race {
namespace {

const std::wstring kMouseA =
    L"\\\\?\\HID#VID_046D&PID_C08B&MI_00#7&1a2b3c&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd}";
const std::wstring kMouseAKernel =
    L"\\??\\hid#vid_046d&pid_c08b&mi_00#7&1A2B3C&0&0000#{378DE44C-56EF-11D1-BC8C-00A0C91405DD}";
// The same model as A, another unit: only the instance part differs.
const std::wstring kMouseATwin =
    L"\\\\?\\HID#VID_046D&PID_C08B&MI_00#7&99ff01&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd}";
const std::wstring kMouseB = L"\\\\?\\HID#VID_1532&PID_00B7&MI_00#7&3c4d&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd}";

TEST(DeviceTableTest, GivesEachDeviceAnIndexInOrderOfFirstPress) {
  DeviceTable table;
  EXPECT_EQ(table.Find(0x1001), kUnknownDevice);
  EXPECT_EQ(table.Add(0x1001, kMouseA), 0);
  EXPECT_EQ(table.Add(0x2002, kMouseB), 1);
  // A known handle returns its index without looking at the name passed.
  EXPECT_EQ(table.Add(0x1001, L"ignored once known"), 0);
  EXPECT_EQ(table.Find(0x2002), 1);
  EXPECT_EQ(table.Count(), 2u);
  EXPECT_EQ(DeviceIdsText(table.Device(0).ids), L"046D:C08B");
  EXPECT_EQ(DeviceIdsText(table.Device(1).ids), L"1532:00B7");
  // The stored name is the normalized form: upper-cased, with the prefix unchanged.
  EXPECT_EQ(table.Device(0).name,
            L"\\\\?\\HID#VID_046D&PID_C08B&MI_00#7&1A2B3C&0&0000#{378DE44C-56EF-11D1-BC8C-00A0C91405DD}")
      << "kept in its one spelling";
}

TEST(DeviceTableTest, NoHandleIsUnknown) {
  DeviceTable table;
  EXPECT_EQ(table.Add(kNoDeviceKey, kMouseA), kUnknownDevice);
  EXPECT_EQ(table.Find(kNoDeviceKey), kUnknownDevice);
  EXPECT_EQ(table.Count(), 0u);
}

TEST(DeviceTableTest, IndexesNotGivenOutReadAsNoDevice) {
  DeviceTable table;
  table.Add(0x1001, kMouseA);
  for (const DeviceIndex index : {kUnknownDevice, 1, 1000}) {
    EXPECT_EQ(table.Device(index).name, L"");
    EXPECT_FALSE(table.Device(index).ids.valid);
    EXPECT_EQ(DeviceIdsText(table.Device(index).ids), L"");
  }
}

TEST(DeviceTableTest, NewHandleWithAKnownNameJoinsThatDevice) {
  DeviceTable table;
  EXPECT_EQ(table.Add(0x1001, kMouseA), 0);
  EXPECT_EQ(table.Add(0x3003, kMouseAKernel), 0);  // plugged again, other prefix and case
  // The instance part differs, so the name differs and a new index is given even though the ids
  // match.
  EXPECT_EQ(table.Add(0x4004, kMouseATwin), 1);    // a twin: same ids, another device
  EXPECT_EQ(table.Count(), 2u);
  EXPECT_EQ(table.Find(0x3003), 0);
}

TEST(DeviceTableTest, UnreadableNamesStayApartByHandle) {
  DeviceTable table;
  EXPECT_EQ(table.Add(0x1001, L""), 0);
  EXPECT_EQ(table.Add(0x2002, L""), 1);
  EXPECT_FALSE(table.Device(0).ids.valid);
  EXPECT_EQ(table.Device(0).name, L"");
  // An overlong name normalizes to empty, so it too gets its own index.
  EXPECT_EQ(table.Add(0x5005, std::wstring(kMaxDeviceNameLength + 1, L'x')), 2);  // overlong: no name
  EXPECT_EQ(table.Count(), 3u);
}

TEST(DeviceTableTest, DevicesBeyondTheCapAreUnknownAndCounted) {
  DeviceTable table;
  for (std::size_t i = 0; i < DeviceTable::kMaxDevices; ++i)
    EXPECT_EQ(table.Add(0x100 + i, L"\\\\?\\HID#VID_0001&PID_0001#" + std::to_wstring(i)), static_cast<DeviceIndex>(i));
  EXPECT_EQ(table.Add(0x999, kMouseB), kUnknownDevice);
  EXPECT_EQ(table.Add(0x999, kMouseB), kUnknownDevice);
  // Each refused Add counts, including a repeat for the same handle.
  EXPECT_EQ(table.Refused(), 2u);
  // A known device that comes back with a new handle still gets its index.
  EXPECT_EQ(table.Add(0xAAA, L"\\\\?\\hid#vid_0001&pid_0001#3"), 3);
  EXPECT_EQ(table.Count(), DeviceTable::kMaxDevices);

  // Handles are capped too: a device that keeps coming back cannot grow the table.
  DeviceTable handles;
  for (std::size_t i = 0; i < DeviceTable::kMaxKeys; ++i) EXPECT_EQ(handles.Add(0x100 + i, kMouseA), 0);
  // The name is known, but keys_ already holds kMaxKeys handles.
  EXPECT_EQ(handles.Add(0x999, kMouseA), kUnknownDevice);
  EXPECT_EQ(handles.Refused(), 1u);

  handles.Clear();
  EXPECT_EQ(handles.Count(), 0u);
  EXPECT_EQ(handles.Find(0x100), kUnknownDevice);
  // After Clear, the first device added takes index 0 again.
  EXPECT_EQ(handles.Add(0x999, kMouseB), 0);
}

}  // namespace
}  // namespace click_race
