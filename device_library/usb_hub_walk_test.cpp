/*
 * Tests the hub walk and the GetUsbDeviceFromHub export against a fake platform world. The
 * reference world set up for HubWalkTest fixes the expected record order, call arguments and call
 * counts. Parameterized suites vary the id filter, the requested index, and failures injected into
 * that world. Other suites build worlds whose hubs name themselves or an ancestor, and hub chains
 * deeper than USB allows. Tests check results against ReferenceRecords or hand-built lists, and
 * inspect the recorded platform calls through CallsOf, CallCount and Open.
 */
#include "device_library/usb_hub_walk.h"

#include <climits>

#include "device_library/device_library.h"
#include "device_library/fake/test_support.h"
#include "device_library/fake/usb_test_world.h"

namespace device_library {
// Found by argument-dependent lookup when a record list differs.
void PrintTo(const UsbPortRecord& r, std::ostream* os) {
  *os << fake::Narrow(r.hubName) << ":" << r.connectionIndex << " " << std::hex << r.vid << ":" << r.pid;
}
}  // namespace device_library

namespace device_library::fake {
namespace {

// Every test of this fixture and of its parameterized subclasses starts from the reference world,
// which holds seven matching devices.
class HubWalkTest : public FakeWorldTest {
 protected:
  void SetUp() override { BuildReferenceUsbWorld(world); }
};

TEST_F(HubWalkTest, ListsDevicesDepthFirstLegacyScanFirstEachAttachmentPointOnce) {
  // RA is reached twice (HCD0 and interface IA) and yields its devices once; hubs are never listed.
  EXPECT_EQ(CollectUsbPorts(world, WalkKey{}), ReferenceRecords());
}

TEST_F(HubWalkTest, TriesTheTenLegacyNamesInOrderThenTheInterfaceClass) {
  CollectUsbPorts(world, WalkKey{});
  std::vector<std::u16string> controllerOpens;
  for (const CallRecord& call : world.CallsOf(Call::CreateFileW))
    if (!call.text.starts_with(u"\\\\.\\USB#")) {
      controllerOpens.push_back(call.text);
      // These are the GENERIC_WRITE, FILE_SHARE_WRITE and OPEN_EXISTING values with flags 0, the
      // same arguments OpenHub uses.
      EXPECT_EQ(call.args, (std::array<uint32_t, 4>{0x40000000, 2, 3, 0})) << Narrow(call.text);
    }
  // All ten legacy names appear even though only some open. They are followed by the interface
  // paths in enumeration order.
  EXPECT_EQ(controllerOpens,
            (std::vector<std::u16string>{u"\\\\.\\HCD0", u"\\\\.\\HCD1", u"\\\\.\\HCD2", u"\\\\.\\HCD3", u"\\\\.\\HCD4",
                                         u"\\\\.\\HCD5", u"\\\\.\\HCD6", u"\\\\.\\HCD7", u"\\\\.\\HCD8", u"\\\\.\\HCD9",
                                         kIA, kIC}));
  const std::vector<CallRecord> sets = world.CallsOf(Call::SetupDiGetClassDevsW);
  ASSERT_EQ(sets.size(), 1u);
  // 0x12 is the present flag combined with the device-interface flag.
  EXPECT_EQ(sets[0].args[0], 0x12u);
  EXPECT_EQ(sets[0].args[1], 0x3ABF6F2Du);
}

TEST_F(HubWalkTest, OpensHubsWithThePrefixForWritingAndCancelsIoBeforeClosing) {
  CollectUsbPorts(world, WalkKey{});
  int hubOpens = 0;
  for (const CallRecord& call : world.CallsOf(Call::CreateFileW))
    if (call.text.starts_with(u"\\\\.\\USB#")) {
      ++hubOpens;
      EXPECT_EQ(call.args, (std::array<uint32_t, 4>{0x40000000, 2, 3, 0}));
    }
  // RA twice, HB twice, HC twice, RB, RC.
  EXPECT_EQ(hubOpens, 8);
  // CancelIo matches the hub open count, so every hub that opened had its requests cancelled
  // before closing.
  EXPECT_EQ(world.CallCount(Call::CancelIo), 8u);
}

TEST_F(HubWalkTest, SendsTheRecordsOfThePublishedSizes) {
  CollectUsbPorts(world, WalkKey{});
  for (const CallRecord& call : world.CallsOf(Call::DeviceIoControl)) {
    const uint32_t code = call.args[0], in = call.args[1], out = call.args[2];
    switch (code) {
      case 0x220408:  // root hub name (no input) or node information (76 both ways)
        // The first root hub name request asks for 6 bytes and the second for at least that many.
        // Node information uses 76 bytes both ways.
        EXPECT_TRUE((in == 0 && out >= 6) || (in == 76 && out == 76)) << in << " " << out;
        break;
      case 0x220448:
        EXPECT_EQ(in, 365u);
        EXPECT_EQ(out, 365u);
        break;
      case 0x220414:
        EXPECT_EQ(in, out);
        // 10 bytes is the fixed part of a connection name record: index, ActualLength and one
        // UTF-16 unit.
        EXPECT_GE(in, 10u);
        break;
      default:
        ADD_FAILURE() << "unexpected control code " << std::hex << code;
    }
  }
}

TEST_F(HubWalkTest, KeepsAtMostOneHubHandlePerTierOpen) {
  size_t mostOpen = 0;
  // The hook samples the open file count before each platform call and never fails a call.
  world.FailWhen([&](const CallRecord&) {
    mostOpen = std::max(mostOpen, static_cast<size_t>(world.Open().files));
    return false;
  });
  CollectUsbPorts(world, WalkKey{});
  // Four files open at once means the controller and each hub up the current path stay open while
  // the walk recurses.
  EXPECT_EQ(mostOpen, 4u);  // the controller, RA, HB and HC
}

struct FilterCase {
  const char* name;
  uint32_t vid, pid;
  // count is what the export returns for these filter arguments.
  int32_t count;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class HubWalkFilterTest : public HubWalkTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(HubWalkFilterTest, CountsTheMatchingDevices) {
  const FilterCase& c = GetParam();
  OutputBuffer hubName;
  // The value -7 is a sentinel: index -1 asks only for the count, so neither output may change.
  int32_t connectionIndex = -7;
  EXPECT_EQ(GetUsbDeviceFromHub(c.vid, c.pid, -1, hubName.data(), &connectionIndex), c.count);
  EXPECT_TRUE(hubName.Untouched());
  EXPECT_EQ(connectionIndex, -7);
}

// The cases exercise the export's rule: high bits are dropped, a zero low half means any, and
// 0xFFFF matches no device in the reference world.
INSTANTIATE_TEST_SUITE_P(
    Filters, HubWalkFilterTest,
    testing::Values(FilterCase{"AnyAny", 0, 0, 7}, FilterCase{"Vendor09DA", 0x09DA, 0, 4},
                    FilterCase{"HighBitsIgnored", 0x109DA, 0, 4}, FilterCase{"Vendor0x10000IsAny", 0x10000, 0, 7},
                    FilterCase{"Product0x10000IsAny", 0x046D, 0x10000, 2}, FilterCase{"ProductOnly", 0, 0x2222, 1},
                    FilterCase{"VendorAndProduct", 0x09DA, 0x3333, 1},
                    FilterCase{"ProductOfOtherVendor", 0x046D, 0x2222, 0}, FilterCase{"NoSuchVendor", 0xFFFF, 0, 0},
                    FilterCase{"Vendor0xFFFF0000IsAny", 0xFFFF0000u, 0, 7}),
    [](const auto& info) { return info.param.name; });

TEST_F(HubWalkTest, ValidIndexWritesThatRecordsHubNameAndTerminatorOnly) {
  const std::vector<UsbPortRecord> expected = ReferenceRecords();
  for (int32_t i = 0; i < static_cast<int32_t>(expected.size()); ++i) {
    OutputBuffer hubName;
    int32_t connectionIndex = -7;
    EXPECT_EQ(GetUsbDeviceFromHub(0, 0, i, hubName.data(), &connectionIndex), 7);
    EXPECT_EQ(hubName.Text(), expected[i].hubName);
    // UnitsWritten is the name length plus one, so the terminator is written and nothing past it.
    EXPECT_EQ(hubName.UnitsWritten(), expected[i].hubName.size() + 1);
    EXPECT_EQ(connectionIndex, expected[i].connectionIndex);
  }
}

TEST_F(HubWalkTest, FilteredIndexNamesTheFilteredList) {
  OutputBuffer hubName;
  int32_t connectionIndex = 0;
  // The index counts within the filtered list: vendor 0x09DA has four devices, and the third of
  // them sits on HB port 4.
  EXPECT_EQ(GetUsbDeviceFromHub(0x09DA, 0, 2, hubName.data(), &connectionIndex), 4);
  EXPECT_EQ(hubName.Text(), kHB);
  EXPECT_EQ(connectionIndex, 4);
}

class HubWalkIndexTest : public HubWalkTest, public testing::WithParamInterface<int32_t> {};

TEST_P(HubWalkIndexTest, IndexOutsideTheListWritesNothing) {
  OutputBuffer hubName;
  // The sentinel must survive every index outside 0 to 6, while the count is still returned.
  int32_t connectionIndex = 0x5A5A5A5A;
  EXPECT_EQ(GetUsbDeviceFromHub(0, 0, GetParam(), hubName.data(), &connectionIndex), 7);
  EXPECT_TRUE(hubName.Untouched());
  EXPECT_EQ(connectionIndex, 0x5A5A5A5A);
}

// The cases cover negatives other than -1, the list size itself, and the int32 extremes.
INSTANTIATE_TEST_SUITE_P(Indexes, HubWalkIndexTest, testing::Values(-1, -2, INT_MIN, 7, 8, INT_MAX));

// With a valid index and null outputs, only the count comes back.
TEST_F(HubWalkTest, NullOutputsAreNotWritten) { EXPECT_EQ(GetUsbDeviceFromHub(0, 0, 0, nullptr, nullptr), 7); }

// ---- failures inside the walk

struct WalkFailureCase {
  const char* name;
  std::function<void(FakeWorld&)> shape;
  std::vector<UsbPortRecord> expected;
};
void PrintTo(const WalkFailureCase& c, std::ostream* os) { *os << c.name; }

class HubWalkFailureTest : public HubWalkTest, public testing::WithParamInterface<WalkFailureCase> {};

TEST_P(HubWalkFailureTest, SkipsWhatFailsAndKeepsTheRest) {
  GetParam().shape(world);
  EXPECT_EQ(CollectUsbPorts(world, WalkKey{}), GetParam().expected);
}

// RA reached only through its interface: after RB of the legacy scan.
std::vector<UsbPortRecord> RaAfterRb() {
  std::vector<UsbPortRecord> all = ReferenceRecords();
  return {all[5], all[0], all[1], all[2], all[3], all[4], all[6]};
}

std::vector<UsbPortRecord> Without(std::initializer_list<size_t> drop) {
  // The kept records stay in reference order, with the listed positions removed.
  std::vector<UsbPortRecord> all = ReferenceRecords(), kept;
  for (size_t i = 0; i < all.size(); ++i)
    if (std::find(drop.begin(), drop.end(), i) == drop.end()) kept.push_back(all[i]);
  return kept;
}

// The dropped positions show the reference layout: records 1 to 3 lie below HB with record 2 on
// HC, record 4 is on RA port 3, and record 6 is reached only through the interface scan.
INSTANTIATE_TEST_SUITE_P(
    Failures, HubWalkFailureTest,
    testing::Values(
        WalkFailureCase{"ExternalHubDoesNotOpen", [](FakeWorld& w) { w.hubs[kHC].opens = false; }, Without({2})},
        WalkFailureCase{"HubWithoutNodeInformationHasNoPorts",
                        [](FakeWorld& w) { w.hubs[kHB].answersNodeInformation = false; }, Without({1, 2, 3})},
        WalkFailureCase{"PortWithoutConnectionInformationIsSkipped",
                        [](FakeWorld& w) { w.PortAt(kHB, 1).answersConnectionInformation = false; }, Without({1})},
        WalkFailureCase{"ExternalHubWithoutNameHidesWhatIsBelow",
                        [](FakeWorld& w) { w.PortAt(kRA, 2).answersConnectionName = false; }, Without({1, 2, 3})},
        WalkFailureCase{"DisconnectedPortIsSkippedWhateverItsDescriptor",
                        [](FakeWorld& w) { w.PortAt(kRA, 3).connectionStatus = 2; }, Without({4})},
        WalkFailureCase{"LegacyNameThatDoesNotOpenLeavesTheInterfaceRoute",
                        [](FakeWorld& w) {
                          // Only HCD0's open fails, so the controller is still reached through IA.
                          w.FailWhen([](const CallRecord& c) {
                            return c.call == Call::CreateFileW && c.text == u"\\\\.\\HCD0";
                          });
                        },
                        RaAfterRb()},
        WalkFailureCase{"ControllerThatDoesNotOpenAtAll", [](FakeWorld& w) { w.hostControllers[0].opens = false; },
                        Without({0, 1, 2, 3, 4})},
        WalkFailureCase{"NoInterfaceSetLeavesTheLegacyScan",
                        [](FakeWorld& w) { w.FailAlways(Call::SetupDiGetClassDevsW); }, Without({6})},
        WalkFailureCase{"UnreadableControllerDetailSkipsThatController",
                        [](FakeWorld& w) { w.interfaces[1].detailReadable = false; }, Without({6})},
        WalkFailureCase{"RootHubNameRefusedOnTheSecondRequest",
                        [](FakeWorld& w) {
                          // the first controller's first request answers, its second fails: RA comes from IA
                          w.FailNth(Call::DeviceIoControl, 2);
                        },
                        RaAfterRb()},
        WalkFailureCase{"NoControllerOpens", [](FakeWorld& w) { w.FailAlways(Call::CreateFileW); }, {}}),
    [](const auto& info) { return info.param.name; });

// ---- hubs whose answers do not form a tree, and chains deeper than USB allows

// Times the walk opened the hub of that name (in any case).
size_t HubOpens(const FakeWorld& world, const std::u16string& hubName) {
  size_t opens = 0;
  for (const CallRecord& call : world.CallsOf(Call::CreateFileW))
    if (AsciiUppered(call.text) == AsciiUppered(u"\\\\.\\" + hubName)) ++opens;
  return opens;
}

const std::u16string kRootX = u"USB#ROOT_HUB30#4&xxxx&0&0#{f18a0e88-c30c-11d0-8815-00a0c906bed8}";
const std::u16string kLoopHub = u"USB#VID_05E3&PID_0610#5&loop&0&1#{f18a0e88-c30c-11d0-8815-00a0c906bed8}";
const std::u16string kLoopPartner = u"USB#VID_05E3&PID_0610#6&partner&0&1#{f18a0e88-c30c-11d0-8815-00a0c906bed8}";

struct CycleCase {
  const char* name;
  std::function<void(FakeWorld&)> shape;  // below root X:1 hub L with a mouse on L:2
  std::vector<UsbPortRecord> expected;
};
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class HubCycleTest : public FakeWorldTest, public testing::WithParamInterface<CycleCase> {};

TEST_P(HubCycleTest, EveryHubIsWalkedOnceAndTheWalkEnds) {
  // The base world has root X with a device on X:2, and hub L on X:1 with a device on L:2. L's
  // records come before X:2 because L is walked when port 1 is reached.
  world.AddHostController(kRootX, 0, u"", 2);
  world.AttachHub(kRootX, 1, kLoopHub, 3);
  world.AttachDevice(kLoopHub, 2, 0x09DA, 0x1111);
  world.AttachDevice(kRootX, 2, 0x09DA, 0x2222);
  GetParam().shape(world);
  EXPECT_EQ(CollectUsbPorts(world, WalkKey{}), GetParam().expected);
  // One open per hub shows the visited set, not the tier limit, ends each cycle.
  EXPECT_EQ(HubOpens(world, kRootX), 1u);
  EXPECT_EQ(HubOpens(world, kLoopHub), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cycles, HubCycleTest,
                         testing::Values(CycleCase{"HubNamesItselfAsItsChild",
                                                   [](FakeWorld& w) { w.AttachHub(kLoopHub, 1, kLoopHub, 3); },
                                                   {{kLoopHub, 2, 0x09DA, 0x1111}, {kRootX, 2, 0x09DA, 0x2222}}},
                                         CycleCase{"HubNamesItselfInAnotherCase",
                                                   [](FakeWorld& w) {
                                                     w.AttachHub(kLoopHub, 1, kLoopHub, 3);
                                                     // The child name comes back upper-cased, and the
                                                     // walk's lowered comparison still recognizes it as
                                                     // L.
                                                     w.PortAt(kLoopHub, 1).attachedHub = AsciiUppered(kLoopHub);
                                                   },
                                                   {{kLoopHub, 2, 0x09DA, 0x1111}, {kRootX, 2, 0x09DA, 0x2222}}},
                                         CycleCase{"HubNamesTheRootHubAsItsChild",
                                                   [](FakeWorld& w) { w.AttachHub(kLoopHub, 3, kRootX, 2); },
                                                   {{kLoopHub, 2, 0x09DA, 0x1111}, {kRootX, 2, 0x09DA, 0x2222}}},
                                         CycleCase{"TwoHubsNameEachOther",
                                                   [](FakeWorld& w) {
                                                     // L:1 names the partner and partner:1 names L back.
                                                     // The partner is walked once from L, and its
                                                     // reference back to L is ignored.
                                                     w.AttachHub(kLoopHub, 1, kLoopPartner, 2);
                                                     w.AttachDevice(kLoopPartner, 2, 0x046D, 0xC077);
                                                     w.AttachHub(kLoopPartner, 1, kLoopHub, 3);
                                                   },
                                                   {{kLoopPartner, 2, 0x046D, 0xC077},
                                                    {kLoopHub, 2, 0x09DA, 0x1111},
                                                    {kRootX, 2, 0x09DA, 0x2222}}}),
                         [](const auto& info) { return info.param.name; });

// A chain of external hubs below root X: hub n has a device of product n on port 1, the next hub
// on port 2 and a device of product 0x100 + n on port 3. Root X:1 holds a device of product 0.
std::u16string ChainHubName(int n) {
  std::u16string name = u"USB#VID_05E3&PID_0610#7&chain&0&";
  // The decimal digits of n are appended one unit each, so hub 12 ends in "12".
  for (char c : std::to_string(n)) name += static_cast<char16_t>(c);
  return name;
}

void BuildHubChain(FakeWorld& world, int hubs) {
  world.AddHostController(kRootX, 0, u"", 2);
  world.AttachDevice(kRootX, 1, 0x09DA, 0);
  std::u16string parent = kRootX;
  for (int n = 1; n <= hubs; ++n) {
    // Each hub hangs on its parent's port 2 and has three ports, so the next hub sits between its
    // two devices.
    world.AttachHub(parent, 2, ChainHubName(n), 3);
    world.AttachDevice(ChainHubName(n), 1, 0x09DA, static_cast<uint16_t>(n));
    world.AttachDevice(ChainHubName(n), 3, 0x09DA, static_cast<uint16_t>(0x100 + n));
    parent = ChainHubName(n);
  }
}

struct ChainCase {
  int hubs;    // external hubs in the chain
  int walked;  // those whose ports are walked
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.hubs << " hubs"; }

class HubChainTest : public FakeWorldTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(HubChainTest, WalksNoDeeperThanFiveExternalHubs) {
  BuildHubChain(world, GetParam().hubs);
  // Depth first: each hub's port 1, the hubs below it, then its port 3.
  std::vector<UsbPortRecord> ordered{{kRootX, 1, 0x09DA, 0}};
  // Port 1 records come going down the chain and port 3 records coming back up, because each hub
  // recurses into port 2 before reaching port 3.
  for (int n = 1; n <= GetParam().walked; ++n)
    ordered.push_back({ChainHubName(n), 1, 0x09DA, static_cast<uint16_t>(n)});
  for (int n = GetParam().walked; n >= 1; --n)
    ordered.push_back({ChainHubName(n), 3, 0x09DA, static_cast<uint16_t>(0x100 + n)});
  EXPECT_EQ(CollectUsbPorts(world, WalkKey{}), ordered);
  for (int n = 1; n <= GetParam().hubs; ++n)
    EXPECT_EQ(HubOpens(world, ChainHubName(n)), n <= GetParam().walked ? 1u : 0u) << "hub " << n;
}

INSTANTIATE_TEST_SUITE_P(Chains, HubChainTest,
                         testing::Values(ChainCase{1, 1}, ChainCase{kMaxExternalHubTiers, kMaxExternalHubTiers},
                                         ChainCase{kMaxExternalHubTiers + 1, kMaxExternalHubTiers},
                                         ChainCase{12, kMaxExternalHubTiers}),
                         [](const auto& info) { return std::to_string(info.param.hubs) + "Hubs"; });

TEST_F(HubWalkTest, NothingAttachedCountsZeroAndWritesNothing) {
  FakeWorld empty;
  ScopedFakeWorld installed(empty);
  OutputBuffer hubName;
  int32_t connectionIndex = 3;
  // With no controllers, both a count request and index 0 return 0.
  EXPECT_EQ(GetUsbDeviceFromHub(0, 0, -1, hubName.data(), &connectionIndex), 0);
  EXPECT_EQ(GetUsbDeviceFromHub(0, 0, 0, hubName.data(), &connectionIndex), 0);
  EXPECT_TRUE(hubName.Untouched());
  EXPECT_EQ(connectionIndex, 3);
  // A total of zero shows that nothing opened or allocated by either call is left open.
  EXPECT_EQ(empty.Open().Total(), 0);
}

TEST_F(HubWalkTest, TheSameHubNameInAnotherCaseIsAnotherAttachmentPoint) {
  UsbPortList list;
  EXPECT_TRUE(list.Append({u"HUB", 1, 1, 1}));
  EXPECT_FALSE(list.Append({u"HUB", 1, 2, 2}));
  EXPECT_TRUE(list.Append({u"hub", 1, 1, 1}));
  EXPECT_TRUE(list.Append({u"HUB", 2, 1, 1}));
  // Index 0x10001 differs from 1 only in its high 16 bits and still counts as a new attachment
  // point.
  EXPECT_TRUE(list.Append({u"HUB", 0x10001, 1, 1}));
  EXPECT_EQ(list.Records().size(), 4u);
  // The refused duplicate left the first record's vendor 1 in place.
  EXPECT_EQ(list.Records()[0].vid, 1);
}

TEST_F(HubWalkTest, RootHubNameTakesTwoRequests) {
  Handle controller = world.CreateFileW(u"\\\\.\\HCD0", 0x40000000, 2, nullptr, 3, 0, nullptr);
  // Counters are reset after the direct open, so only the two name requests are recorded.
  world.ResetCounters();
  EXPECT_EQ(GetRootHubName(world, controller), kRA);
  const std::vector<CallRecord> requests = world.CallsOf(Call::DeviceIoControl);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].args[2], 6u);
  // The second size is the 4-byte ActualLength plus the name and its terminator, two bytes per
  // unit.
  EXPECT_EQ(requests[1].args[2], 4 + (kRA.size() + 1) * 2);
  world.CloseHandle(controller);
}

TEST_F(HubWalkTest, ExternalHubNameTakesTwoRequestsWithTheConnectionIndex) {
  Handle hub = world.CreateFileW((u"\\\\.\\" + kRA).c_str(), 0x40000000, 2, nullptr, 3, 0, nullptr);
  world.ResetCounters();
  EXPECT_EQ(GetExternalHubName(world, hub, 2), kHB);
  const std::vector<CallRecord> requests = world.CallsOf(Call::DeviceIoControl);
  ASSERT_EQ(requests.size(), 2u);
  // The last argument is the connection index, 2, which is sent in both requests.
  EXPECT_EQ(requests[0].args, (std::array<uint32_t, 4>{0x220414, 10, 10, 2}));
  // 8 bytes of index and ActualLength come before the name and its terminator.
  const uint32_t actual = static_cast<uint32_t>(8 + (kHB.size() + 1) * 2);
  EXPECT_EQ(requests[1].args, (std::array<uint32_t, 4>{0x220414, actual, actual, 2}));
  EXPECT_EQ(GetExternalHubName(world, hub, 1), u"");  // a device, not a hub: an empty name
  world.CloseHandle(hub);
}

}  // namespace
}  // namespace device_library::fake
