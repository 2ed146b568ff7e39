// The remaining utilities in the fake world: port presence and release number, the unfiltered HID
// list, opening an interface by class, and restarting a USB device.
#include "device_library/device_utilities.h"

#include "device_library/device_library.h"
#include "device_library/fake/correlation_test_world.h"
#include "device_library/fake/test_support.h"

namespace device_library::fake {
namespace {

// One row of the port table: the hub name and port to ask about, what isDeviceExist should return,
// whether GetUsbDeviceVIDPIDSNFromHub should answer, and the three values it should write when it
// does.
struct PortCase {
  const char* name;
  std::u16string hub;
  int32_t port;
  // Presence and answering are separate because an empty port inside the hub answers with zeros
  // while not existing, whereas a port past the hub or an unknown hub does neither.
  uint8_t exists;
  uint8_t answered;
  uint16_t vid, pid, release;
};
// Names the case in test output by its name field rather than by its bytes.
void PrintTo(const PortCase& p, std::ostream* os) { *os << p.name; }
class PortUtilityTest : public FakeWorldTest, public testing::WithParamInterface<PortCase> {};

TEST_P(PortUtilityTest, PresenceAndIdentity) {
  const PortCase& p = GetParam();
  BuildReferenceUsbWorld(world);
  // Gives HB port 4 the release 0x0213 that the ReleaseOfItsDescriptor row expects to read back
  // through the port query.
  world.AttachDevice(kHB, 4, 0x09DA, 0x3333, 0x0213);
  EXPECT_EQ(isDeviceExist(p.hub.c_str(), p.port), p.exists);
  // The 0x5A5A sentinel shows whether the export wrote its outputs: every answered row overwrites
  // all three, and every refused row must leave them untouched.
  uint16_t vid = 0x5A5A, pid = 0x5A5A, release = 0x5A5A;
  EXPECT_EQ(GetUsbDeviceVIDPIDSNFromHub(p.hub.c_str(), p.port, &vid, &pid, &release), p.answered);
  // For example, PortPastTheHub has answered 0, so vid must still read 0x5A5A;
  // EmptyPortAnswersZeros has answered 1, so vid must read the written 0.
  EXPECT_EQ(vid, p.answered ? p.vid : 0x5A5A);
  EXPECT_EQ(pid, p.answered ? p.pid : 0x5A5A);
  EXPECT_EQ(release, p.answered ? p.release : 0x5A5A);
}

// Instances are named after the row's name field, so a failure reports which port case broke.
INSTANTIATE_TEST_SUITE_P(Ports, PortUtilityTest,
                         testing::Values(PortCase{"DeviceOnRootPort", kRA, 1, 1, 1, 0x09DA, 0x1111, 0x0100},
                                         PortCase{"ReleaseOfItsDescriptor", kHB, 4, 1, 1, 0x09DA, 0x3333, 0x0213},
                                         PortCase{"EmptyPortAnswersZeros", kRA, 4, 0, 1, 0, 0, 0},
                                         PortCase{"PortPastTheHub", kRA, 9, 0, 0, 0, 0, 0},
                                         PortCase{"NoSuchHub", u"USB#NONE", 1, 0, 0, 0, 0, 0}),
                         [](const auto& info) { return info.param.name; });

using UtilityTest = FakeWorldTest;

// A null hub name is refused before any platform call (TotalCalls stays 0), so the null output
// pointers here are never reached.
TEST_F(UtilityTest, NullHubNameIsRefused) {
  BuildReferenceUsbWorld(world);
  EXPECT_EQ(isDeviceExist(nullptr, 1), 0);
  EXPECT_EQ(GetUsbDeviceVIDPIDSNFromHub(nullptr, 1, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(world.TotalCalls(), 0u);
}

// The correlation world lists four HID interfaces in this order: ACPI, composite, single, single
// mouse. A path the system lists twice is counted once, and the count holds whatever the index is.
TEST_F(UtilityTest, InterfacePathListIsUnfilteredDeduplicatedAndEndsAtAnUnreadablePath) {
  BuildCorrelationWorld(world);  // four HID interfaces, one of them off USB
  world.interfaces.push_back(DeviceInterface{kHidInterfaceClass, kSinglePath});  // listed twice by the system
  world.hidCollections[0].opens = false;  // nothing is opened, so this changes nothing
  OutputBuffer path;
  // The first two arguments are ignored by the export, and index -1 is out of range, so nothing is
  // written while the count is still returned.
  EXPECT_EQ(GetUSBDeviceInterfacePath(0x1234, -5, -1, path.data()), 4);
  EXPECT_TRUE(path.Untouched());
  // Index 2 is the third distinct interface, the single-interface collection.
  EXPECT_EQ(GetUSBDeviceInterfacePath(0, 0, 2, path.data()), 4);
  EXPECT_EQ(Narrow(path.Text()), Narrow(kSinglePath));
  // Listing reads paths only; no device is opened, which is why the collection that refuses to
  // open changes nothing.
  EXPECT_EQ(world.CallCount(Call::CreateFileW), 0u);
  OutputBuffer past;
  // Index 4 equals the count, so it is past the end and the buffer stays untouched.
  EXPECT_EQ(GetUSBDeviceInterfacePath(0, 0, 4, past.data()), 4);
  EXPECT_TRUE(past.Untouched());
  // With the third HID interface's details unreadable, the list stops there, so only the two
  // interfaces before it are counted.
  world.interfaces[world.interfaces.size() - 3].detailReadable = false;  // the third HID interface
  EXPECT_EQ(GetUSBDeviceInterfacePath(0, 0, -1, nullptr), 2);
}

// Index 1 picks the composite path (index 0 is the ACPI keyboard). The open asks for read and
// write access (0xC0000000), shared read and write (3), open-existing, and overlapped I/O with
// normal attributes (0x40000080).
TEST_F(UtilityTest, InterfaceByClassOpensForOverlappedReadWriteAndBelongsToTheCaller) {
  BuildCorrelationWorld(world);
  void* handle = GetDeviceViaInterfaceGUID(&kHidInterfaceClass, 1);
  ASSERT_NE(handle, nullptr);
  const auto opens = world.CallsOf(Call::CreateFileW);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(Narrow(opens[0].text), Narrow(kCompositePath));
  EXPECT_EQ(opens[0].args, (std::array<uint32_t, 4>{0xC0000000, 3, kOpenExisting, 0x40000080}));
  // Only the returned handle may remain open: the device information set and any local memory are
  // released before returning, and the handle is the caller's to close.
  EXPECT_EQ(world.Open().files, 1);
  EXPECT_EQ(world.Open().deviceInfoSets + world.Open().localMemory, 0);
  world.CloseHandle(handle);

  // Each of these returns null: index 4 is past the four HID interfaces, the mouse class has no
  // interface here, and the class pointer is null. Collection 0 refuses a read-write open.
  EXPECT_EQ(GetDeviceViaInterfaceGUID(&kHidInterfaceClass, 4), nullptr);
  EXPECT_EQ(GetDeviceViaInterfaceGUID(&kMouseInterfaceClass, 0), nullptr);
  EXPECT_EQ(GetDeviceViaInterfaceGUID(nullptr, 0), nullptr);
  world.hidCollections[0].opensForReadWrite = false;
  EXPECT_EQ(GetDeviceViaInterfaceGUID(&kHidInterfaceClass, 0), nullptr);
}

// The match text keeps "Vid_" and "Pid_" in the spelling shown, and only the hex digits follow the
// upper-case flag.
TEST(ResetMatchText, BothDigitCasesWithTheLettersAsWritten) {
  EXPECT_EQ(Narrow(ResetMatchText(0x09DA, 0x1234, false)), "USB\\Vid_09da&Pid_1234");
  EXPECT_EQ(Narrow(ResetMatchText(0x09DA, 0xABCD, true)), "USB\\Vid_09DA&Pid_ABCD");
}

// Present USB devices, in enumeration order: a hub, a device that spells VID_/PID_ in capitals,
// two matching devices (lower- then upper-case digits), and one under another enumerator.
constexpr const char16_t* kCapitals = u"USB\\VID_09DA&PID_1234\\1";
// Two devices whose hardware ids match, one with lower-case digits and one with upper-case digits;
// the first in enumeration order is the one restarted.
constexpr const char16_t* kLowerMatch = u"USB\\VID_09DA&PID_1234\\2";
constexpr const char16_t* kUpperMatch = u"USB\\VID_09DA&PID_1234\\3";

// Order matters. The hub never matches. kCapitals spells VID_/PID_ in capitals and is passed over.
// kLowerMatch matches despite its trailing &Rev_0001, and kUpperMatch comes after it. The last
// node is under the HID enumerator, so it is not searched even though its hardware id would match
// 09DA:5678.
void BuildResetWorld(FakeWorld& world) {
  world.AddDeviceNode(u"USB\\ROOT_HUB30\\4&1", u"", u"USB").hardwareIds = {u"USB\\ROOT_HUB30&VID8086&PIDA36D"};
  world.AddDeviceNode(kCapitals, u"", u"USB").hardwareIds = {u"USB\\VID_09DA&PID_1234&REV_0100",
                                                             u"USB\\VID_09DA&PID_1234"};
  world.AddDeviceNode(kLowerMatch, u"", u"USB").hardwareIds = {u"USB\\Vid_09da&Pid_1234&Rev_0001"};
  world.AddDeviceNode(kUpperMatch, u"", u"USB").hardwareIds = {u"USB\\Vid_09DA&Pid_1234"};
  world.AddDeviceNode(u"HID\\VID_09DA&PID_5678\\1", u"", u"HID").hardwareIds = {u"USB\\Vid_09da&Pid_5678"};
}

// One reset scenario: a shape applied after BuildResetWorld, the arguments, the expected result,
// the instance ids expected to be restarted in order, and the total milliseconds slept.
struct ResetCase {
  const char* name;
  void (*shape)(FakeWorld&);
  uint32_t vid, pid;
  uint8_t result;
  std::vector<std::u16string> restarted;
  uint64_t slept;
};
void PrintTo(const ResetCase& r, std::ostream* os) { *os << r.name; }

void Nothing(FakeWorld&) {}
// Dereferences directly, so it assumes BuildResetWorld has already added kLowerMatch.
DeviceNode& Lower(FakeWorld& w) { return *w.FindDeviceNode(kLowerMatch); }

// HighBitsOfTheArgumentsIgnored relies on the export keeping the low 16 bits: 0x109DA becomes
// 0x09DA and 0x31234 becomes 0x1234. A restart that then needs a restart or a reboot still appears
// in restartedDevices but returns 0.
const ResetCase kResets[] = {
    {"FirstOfTwoMatchesRestarts", Nothing, 0x09DA, 0x1234, 1, {kLowerMatch}, 0},
    {"UpperCaseDigitsMatchToo", [](FakeWorld& w) { Lower(w).present = false; }, 0x09DA, 0x1234, 1, {kUpperMatch}, 0},
    {"HighBitsOfTheArgumentsIgnored", Nothing, 0x109DA, 0x31234, 1, {kLowerMatch}, 0},
    {"CapitalVidPidMatchesNeither",
     [](FakeWorld& w) {
       // With both matching devices gone, only the capital-spelled one is left, and it matches
       // neither digit case, so nothing is restarted.
       Lower(w).present = false;
       w.FindDeviceNode(kUpperMatch)->present = false;
     },
     0x09DA,
     0x1234,
     0,
     {},
     0},
    {"OtherEnumeratorIsNotSearched", Nothing, 0x09DA, 0x5678, 0, {}, 0},
    {"NoUsbDeviceAtAll", [](FakeWorld& w) { w.deviceNodes.clear(); }, 0x09DA, 0x1234, 0, {}, 0},
    {"NeedsRestartAtOnce",
     [](FakeWorld& w) { Lower(w).installFlagsAfterChange = {kDiNeedRestart}; },
     0x09DA,
     0x1234,
     0,
     {kLowerMatch},
     0},
    {"NeedsRebootOnTheSecondRead",
     [](FakeWorld& w) {
       Lower(w).installFlagsAfterChange = {0, kDiNeedReboot};
     },
     0x09DA,
     0x1234,
     0,
     {kLowerMatch},
     333},
    {"PropertyChangeRefused", [](FakeWorld& w) { Lower(w).acceptsPropertyChange = false; }, 0x09DA, 0x1234, 0, {}, 0},
    {"ClassInstallerFails",
     [](FakeWorld& w) { w.FailAlways(Call::SetupDiCallClassInstaller); },
     0x09DA,
     0x1234,
     0,
     {},
     0},
    {"ReadsWithoutErrorArePolled",
     [](FakeWorld& w) {
       // The second and third install-parameter reads fail with error code 0. Such reads are
       // polled rather than ending the reset, and the expected sleep is 200 ms. An always-failing
       // read with code 0 stops at 10000 ms, and one with an error code stops at once.
       w.FailNth(Call::SetupDiGetDeviceInstallParamsW, 2, 0);
       w.FailNth(Call::SetupDiGetDeviceInstallParamsW, 3, 0);
     },
     0x09DA,
     0x1234,
     1,
     {kLowerMatch},
     200},
    {"PollingGivesUpAfterTenSeconds",
     [](FakeWorld& w) { w.FailAlways(Call::SetupDiGetDeviceInstallParamsW, 0); },
     0x09DA,
     0x1234,
     0,
     {kLowerMatch},
     10000},
    {"ReadWithAnErrorEndsAtOnce",
     [](FakeWorld& w) { w.FailAlways(Call::SetupDiGetDeviceInstallParamsW, kErrorAccessDenied); },
     0x09DA,
     0x1234,
     0,
     {kLowerMatch},
     0},
};

class UsbResetTest : public FakeWorldTest, public testing::WithParamInterface<ResetCase> {};

TEST_P(UsbResetTest, RestartsTheFirstMatchingDevice) {
  const ResetCase& r = GetParam();
  BuildResetWorld(world);
  // The shape runs after the base world is built, so it can change or remove nodes added there.
  r.shape(world);
  EXPECT_EQ(UsbReset(r.vid, r.pid), r.result);
  // The sizes are asserted first so the loop below indexes both lists within range.
  ASSERT_EQ(world.restartedDevices.size(), r.restarted.size());
  for (size_t i = 0; i < r.restarted.size(); ++i) EXPECT_EQ(Narrow(world.restartedDevices[i]), Narrow(r.restarted[i]));
  EXPECT_EQ(world.sleptMilliseconds, r.slept);
}

INSTANTIATE_TEST_SUITE_P(Resets, UsbResetTest, testing::ValuesIn(kResets),
                         [](const auto& info) { return info.param.name; });

// One device set is requested for the "USB" enumerator with the present and all-classes flags.
// Hardware ids are read for the hub, kCapitals and kLowerMatch, then reading stops at the first
// match. Each read offers a 512-byte buffer, and the class-install parameters are passed with size
// 20.
TEST_F(UtilityTest, ResetAsksUsbDevicesOfAllClassesAndReadsHardwareIdsInto512Bytes) {
  BuildResetWorld(world);
  ASSERT_EQ(UsbReset(0x09DA, 0x1234), 1);
  const auto sets = world.CallsOf(Call::SetupDiGetClassDevsW);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(Narrow(sets[0].text), "USB");
  EXPECT_EQ(sets[0].args[0], kDigcfPresent | kDigcfAllClasses);
  const auto reads = world.CallsOf(Call::SetupDiGetDeviceRegistryPropertyW);
  ASSERT_EQ(reads.size(), 3u);  // up to the first match
  EXPECT_EQ(reads[2].args[0], kSpdrpHardwareId);
  EXPECT_EQ(reads[2].args[1], 512u);
  const auto params = world.CallsOf(Call::SetupDiSetClassInstallParamsW);
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0].args[0], 20u);
  // The install-parameter size checked here depends on pointer width: 556 on 32-bit builds, 584 on
  // 64-bit builds.
  for (const CallRecord& read : world.CallsOf(Call::SetupDiGetDeviceInstallParamsW))
    EXPECT_EQ(read.args[0], sizeof(void*) == 4 ? 556u : 584u);
}

}  // namespace
}  // namespace device_library::fake
