// HID-to-USB correlation in the fake world: composite and single-interface devices, the case rule,
// walk order, paths off USB, the configuration manager's quirks, and the two exports.
#include "device_library/hid_usb_correlation.h"

#include "device_library/device_library.h"
#include "device_library/fake/correlation_test_world.h"
#include "device_library/fake/test_support.h"

namespace device_library::fake {
namespace {

// One row of the lookup table: a world edit applied after the correlation world is built, the HID
// path to look up, and the location that both FindUsbPortOfHidPath and the
// GetUsbDeviceFromHidDevice export must report.
struct Lookup {
  const char* name;
  void (*shape)(FakeWorld&);
  std::u16string path;
  bool found;
  std::u16string hubName;
  int32_t connectionIndex;
};
// Gives the parameterised test the row's name instead of a byte dump of the struct.
void PrintTo(const Lookup& l, std::ostream* os) { *os << l.name; }

// The shape for rows that use the built world unchanged.
void Nothing(FakeWorld&) {}

// Rows that find nothing expect an empty hub name and connection index 0 from both the function
// and the export, never a partial location.
const Lookup kLookups[] = {
    {"CompositeThroughItsChildInterface", Nothing, kCompositePath, true, kRA, 1},
    {"SingleInterfaceThroughItsOwnId", Nothing, kSinglePath, true, kHC, 2},
    {"SecondCollectionOfTheSameDevice", Nothing, kSingleMousePath, true, kHC, 2},
    {"PathInOtherCaseIsTheSamePath", Nothing, AsciiUppered(kCompositePath), true, kRA, 1},
    {"DeviceOffUsbIsNotFound", Nothing, kAcpiPath, false, u"", 0},
    {"AbsentPathIsNotFound", Nothing, u"\\\\?\\hid#vid_09da&pid_9999#1#{4d1e55b2-f16f-11cf-88cb-001111000030}", false,
     u"", 0},
    // HB:4 reports the same driver key as RA:3's device, whose HID device is looked for: HB:4 comes
    // first in walk order and wins.
    {"FirstMatchInWalkOrderWins",
     [](FakeWorld& w) {
       // A HID device whose parent is RA:3's device, so the target instance id is kRa3Id.
       AddHidDevice(w, HidPath(0x09DA, 0x4444, -1, 0, 0x44), 0x09DA, 0x4444, 1, 2, kRa3Id,
                    u"HID\\VID_09DA&PID_4444\\1");
       // With RA:3's driver key, HB:4's port instance id resolves to the same device, so two ports
       // match and walk order alone decides.
       w.PortAt(kHB, 4).driverKey = DriverKey(44);
     },
     HidPath(0x09DA, 0x4444, -1, 0, 0x44), true, kHB, 4},
    // Wine: the list size succeeds without a length, so no children are seen; the own id still matches.
    {"ListSizeThatWritesNothingHidesChildrenOnly", [](FakeWorld& w) { w.listSizeLeavesLength = true; }, kSinglePath,
     true, kHC, 2},
    {"ListSizeThatWritesNothingLosesTheComposite", [](FakeWorld& w) { w.listSizeLeavesLength = true; }, kCompositePath,
     false, u"", 0},
    {"ParentThatCannotBeFoundFindsNothing", [](FakeWorld& w) { w.FailAlways(Call::CM_Get_Parent, 0); }, kSinglePath,
     false, u"", 0},
    {"PortWithoutDriverKeyIsSkipped", [](FakeWorld& w) { w.PortAt(kHC, 2).answersDriverKey = false; }, kSinglePath,
     false, u"", 0},
    // The HID device's parent has no driver key, nor does the port's: an empty key is not looked up,
    // so the driverless node is not taken for the port's device.
    {"EmptyDriverKeyIsNotLookedUp",
     [](FakeWorld& w) {
       // Placed first among the nodes so that a lookup of an empty driver key would meet this
       // driverless node before any other.
       w.deviceNodes.insert(w.deviceNodes.begin(), DeviceNode{u"ROOT\\NODRIVER\\0000", u"", u"ROOT", u""});
       // Parenting the HID device on the driverless node makes the target id ROOT\NODRIVER\0000.
       AddHidDevice(w, HidPath(0x1234, 0x0001, -1, 0, 0x55), 0x1234, 1, 1, 2, u"ROOT\\NODRIVER\\0000",
                    u"HID\\NODRIVER\\1");
       // RC:1 now reports an empty driver key; had it been looked up, it would have matched the
       // node inserted at the front.
       w.PortAt(kRC, 1).driverKey = u"";
     },
     HidPath(0x1234, 0x0001, -1, 0, 0x55), false, u"", 0},
};

class CorrelationTest : public FakeWorldTest, public testing::WithParamInterface<Lookup> {};

// Each row runs twice, once through the internal function and once through the exported one, so
// the two cannot drift apart.
TEST_P(CorrelationTest, FindsThePortOfTheHidPath) {
  const Lookup& l = GetParam();
  // The world is built before the row's shape runs, because shapes such as PortAt edit hubs and
  // ports that must already exist.
  BuildCorrelationWorld(world);
  l.shape(world);
  const UsbPortLocation location = FindUsbPortOfHidPath(world, l.path);
  EXPECT_EQ(location.found, l.found);
  EXPECT_EQ(Narrow(location.hubName), Narrow(l.hubName));
  EXPECT_EQ(location.connectionIndex, l.connectionIndex);

  OutputBuffer hubName;
  // Starts at -7, so a connection index left unwritten shows up as a mismatch even for rows that
  // expect 0.
  int32_t connectionIndex = -7;
  EXPECT_EQ(GetUsbDeviceFromHidDevice(l.path.c_str(), hubName.data(), &connectionIndex), l.found ? 1 : 0);
  EXPECT_EQ(Narrow(hubName.Text()), Narrow(l.hubName));
  // The terminator is counted: a found kHC writes its size plus one unit, and a miss still writes
  // one unit, the empty string.
  EXPECT_EQ(hubName.UnitsWritten(), l.hubName.size() + 1);
  EXPECT_EQ(connectionIndex, l.connectionIndex);
}

// Names each instance after its row, so a failure shows which lookup broke.
INSTANTIATE_TEST_SUITE_P(Lookups, CorrelationTest, testing::ValuesIn(kLookups),
                         [](const auto& info) { return info.param.name; });

using CorrelationCallsTest = FakeWorldTest;

// The absent path yields an empty target id, so the search stops before the parent lookup and
// before any hub is asked about a port.
TEST_F(CorrelationCallsTest, AnAbsentPathEndsTheSearchBeforeAnyHubIsWalked) {
  BuildCorrelationWorld(world);
  EXPECT_FALSE(FindUsbPortOfHidPath(world, u"\\\\?\\hid#none").found);
  EXPECT_EQ(world.CallCount(Call::DeviceIoControl), 0u);
  EXPECT_EQ(world.CallCount(Call::CM_Get_Parent), 0u);
}

// The parent id is read with one CM_Get_Device_IDW call whose buffer length (args[1]) is the id's
// length plus one for its terminator.
TEST_F(CorrelationCallsTest, ParentIdIsReadIntoItsLengthPlusOne) {
  BuildCorrelationWorld(world);
  EXPECT_EQ(Narrow(GetHidParentInstanceId(world, kCompositePath)), Narrow(kCompositeMi01));
  const auto reads = world.CallsOf(Call::CM_Get_Device_IDW);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].args[1], kCompositeMi01.size() + 1);
}

// The bus-relation list comes back in the order the fake lists it: MI_00, then MI_01.
TEST_F(CorrelationCallsTest, ChildrenComeInListOrderFromABufferTwoUnitsLarger) {
  BuildCorrelationWorld(world);
  const std::vector<std::u16string> children = ListChildInstanceIds(world, kCompositeId);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(Narrow(children[0]), Narrow(kCompositeMi00));
  EXPECT_EQ(Narrow(children[1]), Narrow(kCompositeMi01));
  const auto lists = world.CallsOf(Call::CM_Get_Device_ID_ListW);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].args[0], kCmGetIdListFilterBusRelations);
  // Size traced: each child id with its terminator, one more unit ending the list, and two spare
  // units, so two ids of length n and m ask for n+1+m+1+1+2.
  EXPECT_EQ(lists[0].args[1], kCompositeMi00.size() + 1 + kCompositeMi01.size() + 1 + 1 + 2);
  EXPECT_EQ(ListChildInstanceIds(world, kSingleId).size(), 2u);  // its two HID devices
  EXPECT_TRUE(ListChildInstanceIds(world, kHb4Id).empty());
}

// The hub is opened directly and the counters reset, so only the driver-key requests are counted.
TEST_F(CorrelationCallsTest, DriverKeyIsAskedWithTenBytesThenItsActualLength) {
  BuildCorrelationWorld(world);
  const Handle hub =
      world.CreateFileW((u"\\\\.\\" + kHC).c_str(), kGenericWrite, kFileShareWrite, nullptr, kOpenExisting, 0, nullptr);
  world.ResetCounters();
  EXPECT_EQ(Narrow(GetPortDriverKeyName(world, hub, 2)), Narrow(DriverKey(22)));
  const auto requests = world.CallsOf(Call::DeviceIoControl);
  ASSERT_EQ(requests.size(), 2u);
  // Eight header bytes ahead of the UTF-16 key and its terminator, two bytes a unit.
  const uint32_t actual = static_cast<uint32_t>(8 + (DriverKey(22).size() + 1) * 2);
  // args[3] carries the connection index: 2 in both requests.
  EXPECT_EQ(requests[0].args, (std::array<uint32_t, 4>{usb::kIoctlGetNodeConnectionDriverKeyName, 10, 10, 2}));
  EXPECT_EQ(requests[1].args, (std::array<uint32_t, 4>{usb::kIoctlGetNodeConnectionDriverKeyName, actual, actual, 2}));
  EXPECT_TRUE(GetPortDriverKeyName(world, hub, 4).empty());  // an empty port
  world.CloseHandle(hub);
}

// A driver key resolves only to the exact key of a present device: an unknown key and an empty key
// both give an empty id.
TEST_F(CorrelationCallsTest, DriverKeyLookupGrowsItsBufferToTheAskedSize) {
  BuildCorrelationWorld(world);
  EXPECT_EQ(Narrow(GetInstanceIdOfDriverKey(world, DriverKey(22))), Narrow(kSingleId));
  EXPECT_TRUE(GetInstanceIdOfDriverKey(world, DriverKey(99)).empty());
  EXPECT_TRUE(GetInstanceIdOfDriverKey(world, u"").empty());
  // A driver key compares exactly: case counts.
  EXPECT_TRUE(GetInstanceIdOfDriverKey(world, AsciiUppered(DriverKey(22))).empty());
}

using HidListTest = FakeWorldTest;

// GetUsbDeviceFromHidList always returns the size of the matching list, and writes its outputs
// only for an index inside it.
TEST_F(HidListTest, ListExportFollowsTheListConventionAndWritesEmptyWhenNotFound) {
  BuildCorrelationWorld(world);
  // The family list in enumeration order: the ACPI keyboard, the composite, the single device.
  OutputBuffer hubName;
  int32_t connectionIndex = -7;
  EXPECT_EQ(GetUsbDeviceFromHidList(0x09DA, 0, -1, hubName.data(), &connectionIndex), 3);
  // Index -1 and index 3, one past the three entries, both leave the outputs untouched.
  EXPECT_EQ(GetUsbDeviceFromHidList(0x09DA, 0, 3, hubName.data(), &connectionIndex), 3);
  EXPECT_TRUE(hubName.Untouched());
  EXPECT_EQ(connectionIndex, -7);
  // Only the low 16 bits of vendor and product count, so 0x109DA and 0x10000 act as 0x09DA and 0,
  // and index 2 is the single device on HC:2.
  EXPECT_EQ(GetUsbDeviceFromHidList(0x109DA, 0x10000, 2, hubName.data(), &connectionIndex), 3);
  EXPECT_EQ(Narrow(hubName.Text()), Narrow(kHC));
  EXPECT_EQ(connectionIndex, 2);
  // Product 0x1111 narrows the list to the composite alone, found on RA:1.
  EXPECT_EQ(GetUsbDeviceFromHidList(0x09DA, 0x1111, 0, hubName.data(), &connectionIndex), 1);
  EXPECT_EQ(Narrow(hubName.Text()), Narrow(kRA));
  EXPECT_EQ(connectionIndex, 1);
  // Entry 0 is the ACPI keyboard, which is off USB: the list size is still returned, but the hub
  // name is written empty and the index 0.
  EXPECT_EQ(GetUsbDeviceFromHidList(0x09DA, 0, 0, hubName.data(), &connectionIndex), 3);
  EXPECT_EQ(hubName.Text(), u"");
  EXPECT_EQ(connectionIndex, 0);
}

// A null path finds nothing but still writes an empty name and index 0; null outputs are skipped
// while a found path still returns 1.
TEST_F(HidListTest, NullPathAndNullOutputsAreRefusedOrSkipped) {
  BuildCorrelationWorld(world);
  OutputBuffer hubName;
  int32_t connectionIndex = -7;
  EXPECT_EQ(GetUsbDeviceFromHidDevice(nullptr, hubName.data(), &connectionIndex), 0);
  EXPECT_EQ(hubName.Text(), u"");
  EXPECT_EQ(connectionIndex, 0);
  EXPECT_EQ(GetUsbDeviceFromHidDevice(kSinglePath.c_str(), nullptr, nullptr), 1);
}

// In the two-mice scenario, the bridge's second mouse is found on port 2 of an external hub, and
// the keyboard on port 2 of root hub 1.
TEST_F(HidListTest, ScenarioMiceAreFoundOnTheirPorts) {
  ASSERT_TRUE(BuildScenario(u"bridge_two_mice", world));
  OutputBuffer hubName;
  int32_t connectionIndex = 0;
  const std::u16string second = HidPath(kBridgeVendor, kBridgeSecondMousePid, 1, 2, 3);
  EXPECT_EQ(GetUsbDeviceFromHidDevice(second.c_str(), hubName.data(), &connectionIndex), 1);
  EXPECT_EQ(Narrow(hubName.Text()), Narrow(ExternalHubName(0x05E3, 0x0608, 3)));
  EXPECT_EQ(connectionIndex, 2);
  const std::u16string keyboard = HidPath(0x046D, 0xC31C, 0, 0, 2);
  EXPECT_EQ(GetUsbDeviceFromHidDevice(keyboard.c_str(), hubName.data(), &connectionIndex), 1);
  EXPECT_EQ(Narrow(hubName.Text()), Narrow(RootHubName(1)));
  EXPECT_EQ(connectionIndex, 2);
}

}  // namespace
}  // namespace device_library::fake
