/*
 * Tests the test-mode bridge against a scripted device library that keeps every report sent and
 * refuses chosen ones. Single tests check the report bytes and the path list. Two parameterised
 * suites drive RunTestModeCommand over device layouts and refusal patterns, then compare the
 * reports the library received with the TestModeResult returned. Three more tests cover a library
 * that is not loaded, absurd counts, and the stop report.
 */
#include "device_bridge/mode_switch.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace device_bridge {
namespace {

// One USB device in the scripted hub walk. Lookups match it by hub name and connection together.
struct UsbDevice {
  std::wstring hub;
  std::int32_t connection;
  std::uint16_t vid, pid;
};

// One HID collection the scripted search can return. It is filtered by vendor, product and usage
// page; the usage is not held.
struct HidCollection {
  std::uint16_t vid, pid, usagePage;
  std::wstring path;
};

// A report as the scripted library received it, compared by path and by every byte.
struct Sent {
  std::wstring path;
  std::vector<std::uint8_t> report;
  bool operator==(const Sent&) const = default;
};

// Answers as the library does: lists rebuilt on every call, filters with 0 meaning any, outputs
// untouched for an index out of range, -1 everywhere when it is "not loaded". A send is refused
// when its path and mode are in `refusals`, with that error code.
class ScriptedLibrary : public DeviceLibraryApi {
 public:
  // The devices in walk order. The position in this vector is the index the walk asks for.
  std::vector<UsbDevice> usb;
  std::vector<HidCollection> hid;
  bool loaded = true;
  // When set, these counts replace the true sizes the library would return. This lets a test claim
  // more entries than exist, and writes for those extra indexes are skipped.
  std::optional<std::int32_t> usbCountSaid, hidCountSaid;  // counts the library claims, whatever it has
  // Keyed by path and by the mode byte of the report, so refusing a start to a path does not
  // refuse a stop to it.
  std::map<std::pair<std::wstring, TestMode>, std::uint32_t> refusals;
  std::vector<Sent> sent;
  // Counts every hub-walk call, including the first call that only fetches the count, so tests can
  // check where the walk stopped.
  int usbCalls = 0;

  std::int32_t GetUsbDeviceFromHub(std::uint16_t, std::uint16_t, std::int32_t index, std::wstring& hubName,
                                   std::int32_t& connectionIndex) override {
    ++usbCalls;
    // An unloaded library answers -1 before touching the outputs. The bridge takes this as "no
    // library".
    if (!loaded) return -1;
    if (index >= 0 && index < static_cast<std::int32_t>(usb.size())) {
      hubName = usb[index].hub;
      connectionIndex = usb[index].connection;
    }
    // The count is returned even for an index out of range, as the library's list exports do.
    return usbCountSaid.value_or(static_cast<std::int32_t>(usb.size()));
  }
  bool GetUsbDeviceVIDPIDFromHub(const std::wstring& hubName, std::int32_t connectionIndex, std::uint16_t& vid,
                                 std::uint16_t& pid) override {
    for (const UsbDevice& d : usb) {
      // Checking `loaded` inside the loop makes an unloaded library find nothing.
      if (loaded && d.hub == hubName && d.connection == connectionIndex) {
        vid = d.vid;
        pid = d.pid;
        return true;
      }
    }
    return false;
  }
  // The usage argument is unnamed, so the usage filter is ignored here. A filter of 0 matches any
  // value, and the list is rebuilt on every call from the collections in their stored order.
  std::int32_t GetHidDeviceFromCustomHidList(std::uint16_t vid, std::uint16_t pid, std::uint16_t usagePage,
                                             std::uint16_t, std::int32_t index, std::wstring* path) override {
    if (!loaded) return -1;
    std::vector<std::wstring> found;
    for (const HidCollection& c : hid) {
      if ((!vid || c.vid == vid) && (!pid || c.pid == pid) && (!usagePage || c.usagePage == usagePage))
        found.push_back(c.path);
    }
    // A null path is allowed and gets nothing written.
    if (index >= 0 && index < static_cast<std::int32_t>(found.size()) && path) *path = found[index];
    return hidCountSaid.value_or(static_cast<std::int32_t>(found.size()));
  }
  bool HidSetFeatureReport(const std::wstring& path, const std::uint8_t* report, std::int32_t length) override {
    if (!loaded) return false;
    // Every send is recorded, refused or not, so the sent list shows the full order of start and
    // stop reports.
    sent.push_back({path, std::vector<std::uint8_t>(report, report + length)});
    // The mode is read back from byte 8 of the report, the offset where BuildTestModeReport puts
    // it.
    const auto refusal = refusals.find({path, static_cast<TestMode>(report[8])});
    if (refusal == refusals.end()) return true;
    // Only a refusal sets the error, so LastSendError returns the code of the latest refused send.
    lastSendError_ = refusal->second;
    return false;
  }
  std::uint32_t LastSendError() const override { return lastSendError_; }

 private:
  std::uint32_t lastSendError_ = 0;
};

// The expected 72 bytes, built independently of BuildTestModeReport: 0x07, 0x04, then the mode at
// index 8, zeros elsewhere.
std::vector<std::uint8_t> Report(std::uint8_t mode) {
  std::vector<std::uint8_t> bytes(72, 0);
  bytes[0] = 0x07;
  bytes[1] = 0x04;
  bytes[8] = mode;
  return bytes;
}

TEST(BuildTestModeReport, ExactBytesForBothModes) {
  const TestModeReport start = BuildTestModeReport(TestMode::ModeRunStart);
  const TestModeReport stop = BuildTestModeReport(TestMode::ModeRunStop);
  EXPECT_EQ(std::vector<std::uint8_t>(start.begin(), start.end()), Report(4));
  EXPECT_EQ(std::vector<std::uint8_t>(stop.begin(), stop.end()), Report(8));
}

// Matching ignores letter case, and the first spelling added is the one kept. The empty path is an
// ordinary entry: it is accepted once and refused the second time.
TEST(PathList, KeepsOrderAndListsEachPathOnceWhateverItsCase) {
  PathList list;
  EXPECT_TRUE(list.Add(L"\\\\?\\hid#vid_09da&pid_1234#a"));
  EXPECT_FALSE(list.Add(L"\\\\?\\HID#VID_09DA&PID_1234#A"));
  EXPECT_TRUE(list.Add(L""));
  EXPECT_FALSE(list.Add(L""));
  EXPECT_TRUE(list.Add(L"\\\\?\\hid#b"));
  EXPECT_EQ(list.Paths(), (std::vector<std::wstring>{L"\\\\?\\hid#vid_09da&pid_1234#a", L"", L"\\\\?\\hid#b"}));
}

// sentTo lists the paths that should get a start report, in order. Its length is also the expected
// tried count.
struct LoopCase {
  const char* name;
  std::vector<UsbDevice> usb;
  std::vector<HidCollection> hid;
  std::vector<std::wstring> sentTo;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class TestModeLoopTest : public testing::TestWithParam<LoopCase> {};

// Every case expects success and only start reports, so these cases check which paths are chosen,
// not how refusals are handled.
TEST_P(TestModeLoopTest, SendsToTheFirstPathOfEachDevice) {
  const LoopCase& c = GetParam();
  ScriptedLibrary library;
  library.usb = c.usb;
  library.hid = c.hid;
  const TestModeResult result = RunTestModeCommand(library, TestMode::ModeRunStart);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(result.tried, static_cast<std::int32_t>(c.sentTo.size()));
  std::vector<std::wstring> sentTo;
  for (const Sent& s : library.sent) {
    sentTo.push_back(s.path);
    EXPECT_EQ(s.report, Report(4));
  }
  EXPECT_EQ(sentTo, c.sentTo);
}

// A twin shares A's vendor and product on another hub. A foreign device shares only A's product
// id. The keyboard matches no collection.
const UsbDevice kMouseA{L"hub1", 1, 0x09DA, 0x1001}, kMouseB{L"hub1", 2, 0x09DA, 0x2002};
const UsbDevice kTwinOfA{L"hub2", 3, 0x09DA, 0x1001}, kForeignWithPidOfA{L"hub2", 4, 0x046D, 0x1001};
const UsbDevice kKeyboard{L"hub2", 5, 0x1234, 0x0001};
// kPathAOtherPage belongs to A but sits on usage page 0x0001, so a search on the test page never
// returns it.
const HidCollection kPathA{0x09DA, 0x1001, 0xFFA7, L"path-a"}, kPathB{0x09DA, 0x2002, 0xFFA7, L"path-b"};
const HidCollection kPathAOtherPage{0x09DA, 0x1001, 0x0001, L"path-a-mouse"},
    kPathTwin{0x09DA, 0x1001, 0xFFA7, L"path-twin"};

// Expected sends by case. With two mice, the order follows the USB walk (B before A), not the
// collection order. For the twin and for the foreign device sharing A's product id, each device's
// own search finds path-a first, so path-a gets the start twice. With duplicate paths, only the
// first spelling, PATH-A, is sent to.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, TestModeLoopTest,
    testing::Values(
        LoopCase{"NoDevices", {}, {}, {}},
        LoopCase{"NoMakerCollectionOnTheTestPage", {kMouseA, kKeyboard}, {kPathAOtherPage}, {}},
        LoopCase{"TwoMiceInWalkOrder", {kMouseB, kKeyboard, kMouseA}, {kPathA, kPathB}, {L"path-b", L"path-a"}},
        LoopCase{"SameProductIdFirstPathTwice", {kMouseA, kTwinOfA}, {kPathA, kPathTwin}, {L"path-a", L"path-a"}},
        LoopCase{"ForeignVendorSharingAProductId", {kMouseA, kForeignWithPidOfA}, {kPathA}, {L"path-a", L"path-a"}},
        LoopCase{"DuplicateAndCaseDifferentPathsListedOnce",
                 {kMouseA},
                 {{0x09DA, 0x1001, 0xFFA7, L"PATH-A"}, kPathA, kPathA},
                 {L"PATH-A"}}),
    [](const auto& info) { return info.param.name; });

// ---- refusals: every mouse is tried, a failed start is undone, the failures come back as a value

// Three mice of the maker, each with its own test collection, in walk order.
const UsbDevice kMouseC{L"hub2", 6, 0x09DA, 0x3003};
// Mouse C comes third in the walk. This gives each refusal case a device before the refused one
// and a device after it.
const HidCollection kPathC{0x09DA, 0x3003, 0xFFA7, L"path-c"};
// A distinct code per mouse lets each failure be traced to its device, and lets FirstError be
// checked against the right one.
constexpr std::uint32_t kErrorA = 31, kErrorB = 87, kErrorC = 5;  // a distinct code per mouse

struct Refusal {
  const wchar_t* path;
  TestMode mode;
  std::uint32_t error;
};

struct Delivery {
  const wchar_t* path;
  TestMode mode;
};

// sent lists the expected reports in order: the command's reports first, then any switch-back
// stops. failed and notSwitchedBack give the expected device index, path and error of each entry.
struct RefusalCase {
  const char* name;
  TestMode mode;
  std::vector<Refusal> refusals;
  std::vector<Delivery> sent;  // every report, in order
  std::vector<TestModeFailure> failed;
  std::vector<TestModeFailure> notSwitchedBack;
  std::uint32_t firstError;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class TestModeRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(TestModeRefusalTest, TriesEveryMouseAndUndoesAFailedStart) {
  const RefusalCase& c = GetParam();
  ScriptedLibrary library;
  library.usb = {kMouseA, kMouseB, kMouseC};
  library.hid = {kPathA, kPathB, kPathC};
  // Each refusal goes into the library's table under the same key it checks on send: the path and
  // the mode.
  for (const Refusal& r : c.refusals) library.refusals[{r.path, r.mode}] = r.error;

  const TestModeResult result = RunTestModeCommand(library, c.mode);

  // Three devices are tried in every case. A refusal never cuts the walk short.
  EXPECT_EQ(result.tried, 3);
  EXPECT_EQ(result.failed, c.failed);
  EXPECT_EQ(result.notSwitchedBack, c.notSwitchedBack);
  EXPECT_EQ(result.Succeeded(), c.failed.empty());
  // FirstError comes only from failed. In the switch-back case it stays kErrorB even though
  // path-a's stop was refused too.
  EXPECT_EQ(result.FirstError(), c.firstError);
  std::vector<Sent> expected;
  for (const Delivery& d : c.sent) expected.push_back({d.path, Report(static_cast<std::uint8_t>(d.mode))});
  EXPECT_EQ(library.sent, expected);
}

constexpr TestMode kStart = TestMode::ModeRunStart, kStop = TestMode::ModeRunStop;

// Traced example: a start refused by B (index 1) sends starts to A, B and C. It then sends stops
// only to A and C, the devices that took the start, in walk order. A refused stop adds no
// switch-back. A refusal keyed on start mode has no effect on a stop command.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TestModeRefusalTest,
    testing::Values(
        RefusalCase{
            "StartAllTakeIt", kStart, {}, {{L"path-a", kStart}, {L"path-b", kStart}, {L"path-c", kStart}}, {}, {}, 0},
        RefusalCase{
            "StopAllTakeIt", kStop, {}, {{L"path-a", kStop}, {L"path-b", kStop}, {L"path-c", kStop}}, {}, {}, 0},
        RefusalCase{
            "StartSecondRefusesTheOthersAreSwitchedBack",
            kStart,
            {{L"path-b", kStart, kErrorB}},
            {{L"path-a", kStart}, {L"path-b", kStart}, {L"path-c", kStart}, {L"path-a", kStop}, {L"path-c", kStop}},
            {{1, L"path-b", kErrorB}},
            {},
            kErrorB},
        RefusalCase{"StopSecondRefusesTheThirdIsStillSwitched",
                    kStop,
                    {{L"path-b", kStop, kErrorB}},
                    {{L"path-a", kStop}, {L"path-b", kStop}, {L"path-c", kStop}},
                    {{1, L"path-b", kErrorB}},
                    {},
                    kErrorB},
        RefusalCase{"StartAllRefuseNothingToSwitchBack",
                    kStart,
                    {{L"path-a", kStart, kErrorA}, {L"path-b", kStart, kErrorB}, {L"path-c", kStart, kErrorC}},
                    {{L"path-a", kStart}, {L"path-b", kStart}, {L"path-c", kStart}},
                    {{0, L"path-a", kErrorA}, {1, L"path-b", kErrorB}, {2, L"path-c", kErrorC}},
                    {},
                    kErrorA},
        RefusalCase{"StopAllRefuseEachReportedWithItsError",
                    kStop,
                    {{L"path-a", kStop, kErrorA}, {L"path-b", kStop, kErrorB}, {L"path-c", kStop, kErrorC}},
                    {{L"path-a", kStop}, {L"path-b", kStop}, {L"path-c", kStop}},
                    {{0, L"path-a", kErrorA}, {1, L"path-b", kErrorB}, {2, L"path-c", kErrorC}},
                    {},
                    kErrorA},
        RefusalCase{
            "StartFirstRefusesTheLaterOnesAreSwitchedBack",
            kStart,
            {{L"path-a", kStart, kErrorA}},
            {{L"path-a", kStart}, {L"path-b", kStart}, {L"path-c", kStart}, {L"path-b", kStop}, {L"path-c", kStop}},
            {{0, L"path-a", kErrorA}},
            {},
            kErrorA},
        RefusalCase{
            "SwitchBackRefusedIsReportedAndTheRestStillSwitchedBack",
            kStart,
            {{L"path-b", kStart, kErrorB}, {L"path-a", kStop, kErrorA}},
            {{L"path-a", kStart}, {L"path-b", kStart}, {L"path-c", kStart}, {L"path-a", kStop}, {L"path-c", kStop}},
            {{1, L"path-b", kErrorB}},
            {{0, L"path-a", kErrorA}},
            kErrorB},
        RefusalCase{"StopRefusedWhereOnlyTheStartWouldBeIsNoFailure",
                    kStop,
                    {{L"path-b", kStart, kErrorB}},
                    {{L"path-a", kStop}, {L"path-b", kStop}, {L"path-c", kStop}},
                    {},
                    {},
                    0}),
    [](const auto& info) { return info.param.name; });

// With an unloaded library the first hub-walk call returns -1. usbCalls stays at 1, so the walk
// asks for no device index and nothing is sent.
TEST(TestModeLoop, NoLibrarySendsNothingAndSucceeds) {
  ScriptedLibrary library;
  library.loaded = false;
  library.usb = {kMouseA};
  library.hid = {kPathA};
  const TestModeResult result = RunTestModeCommand(library, TestMode::ModeRunStop);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(result.tried, 0);
  EXPECT_TRUE(library.sent.empty());
  EXPECT_EQ(library.usbCalls, 1);
}

// Both counts claim INT32_MAX while only one device and one collection exist. The walk must stop
// at kMaxUsbDevices indexes after the one count call, and the test expects that many devices to
// have been tried.
TEST(TestModeLoop, AbsurdCountsFromTheLibraryAreCapped) {
  ScriptedLibrary library;
  library.usb = {kMouseA};
  library.hid = {kPathA};
  library.usbCountSaid = INT32_MAX;
  library.hidCountSaid = INT32_MAX;
  const TestModeResult result = RunTestModeCommand(library, TestMode::ModeRunStart);
  EXPECT_EQ(library.usbCalls, 1 + kMaxUsbDevices) << "one count, then each device up to the cap";
  EXPECT_EQ(result.tried, kMaxUsbDevices);
}

TEST(TestModeLoop, StopModeSendsTheStopReport) {
  ScriptedLibrary library;
  library.usb = {kMouseA};
  library.hid = {kPathA};
  EXPECT_TRUE(RunTestModeCommand(library, TestMode::ModeRunStop).Succeeded());
  ASSERT_EQ(library.sent.size(), 1u);
  // Byte 8 of the single report holds the stop mode, 8.
  EXPECT_EQ(library.sent[0].report, Report(8));
}

}  // namespace
}  // namespace device_bridge
