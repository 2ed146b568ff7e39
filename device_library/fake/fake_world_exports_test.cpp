// The fake-world DLL's extra exports and its built-in scenarios, driven as the device bridge of
// the program drives the library.
#include "device_library/fake/fake_world_exports.h"

#include "device_library/fake/fake_world_scenarios.h"
#include "device_library/fake/test_support.h"

namespace device_library::fake {
namespace {

// The program's test-mode command (device_bridge::SwitchTestMode), reduced to its calls: the paths the reports went to.
std::vector<std::u16string> SendTestMode(uint8_t mode, bool* allSent) {
  // Each path is recorded before its report is sent, so a collection that refuses the report still
  // appears and shows where sending stopped.
  std::vector<std::u16string> sentTo;
  *allSent = true;
  char16_t hubName[128];
  int32_t connectionIndex = 0;
  // The call with index 0 is made only for the count it returns; each device is then fetched again
  // by its own index i.
  const int32_t count = GetUsbDeviceFromHub(0, 0, 0, hubName, &connectionIndex);
  for (int32_t i = 0; i < count; ++i) {
    GetUsbDeviceFromHub(0, 0, i, hubName, &connectionIndex);
    uint16_t vid = 0, pid = 0;
    GetUsbDeviceVIDPIDFromHub(hubName, connectionIndex, &vid, &pid);
    // With index -1 and no output buffer, the call is used as a count of collections of vendor
    // 0x09DA, this product and usage page 0xFFA7. A device with none is skipped.
    const int32_t n = GetHidDeviceFromCustomHidList(0x09DA, pid, 0xFFA7, 0, -1, nullptr);
    if (n <= 0) continue;
    char16_t path[128] = {};
    GetHidDeviceFromCustomHidList(0x09DA, pid, 0xFFA7, 0, 0, path);
    // The report is 72 bytes, the bridge's feature report length. Bytes 0 and 1 and the mode at
    // offset 8 are what the first test reads back.
    uint8_t report[72] = {0x07, 0x04};
    report[8] = mode;
    sentTo.push_back(path);
    if (!HidSetFeatureReport(path, report, 72)) {
      *allSent = false;
      // The first refusal ends the walk. In SecondRefused both paths are recorded and allSent is
      // false, while in Refused only the first path is.
      break;
    }
  }
  return sentTo;
}

class FakeWorldExportsTest : public testing::Test {
 protected:
  // Every test must release all it opened. Switching back to bridge_mouse replaces whatever
  // scenario, reports or faults the test left behind.
  void TearDown() override {
    EXPECT_EQ(FakeWorldOpenObjectCount(), 0);
    FakeWorldUseScenario(u"bridge_mouse");
  }
};

TEST_F(FakeWorldExportsTest, BuiltInBridgeMouseReceivesTheTestModeReport) {
  ASSERT_EQ(FakeWorldUseScenario(u"bridge_mouse"), 1);
  bool allSent = false;
  const std::vector<std::u16string> sentTo = SendTestMode(4, &allSent);
  EXPECT_TRUE(allSent);
  ASSERT_EQ(sentTo.size(), 1u);
  // The first mouse's vendor collection: product 0x1234, interface 1, collection 2, instance 1, as
  // AddBridgeMouse builds it.
  EXPECT_EQ(sentTo[0], HidPath(0x09DA, 0x1234, 1, 2, 1));
  ASSERT_EQ(FakeWorldReportCount(), 1);
  char16_t path[1024];
  uint8_t bytes[80] = {};
  // Starts at 9, neither 0 nor 1, so the check proves the call wrote it.
  uint8_t accepted = 9;
  // The 80-byte buffer is larger than the 72-byte report, so the whole report is copied and 72
  // comes back.
  EXPECT_EQ(FakeWorldGetReport(0, path, bytes, sizeof bytes, &accepted), 72);
  EXPECT_EQ(std::u16string(path), sentTo[0]);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[1], 4);
  EXPECT_EQ(bytes[8], 4);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(FakeWorldGetReport(1, nullptr, nullptr, 0, nullptr), -1);
  EXPECT_EQ(FakeWorldGetReport(-1, nullptr, nullptr, 0, nullptr), -1);
}

struct ScenarioCase {
  const char* name;
  const char16_t* scenario;
  bool allSent;
  std::vector<std::u16string> sentTo;
};
void PrintTo(const ScenarioCase& c, std::ostream* os) { *os << c.name; }
class FakeWorldScenarioTest : public FakeWorldExportsTest, public testing::WithParamInterface<ScenarioCase> {};

TEST_P(FakeWorldScenarioTest, SendsToTheExpectedCollections) {
  ASSERT_EQ(FakeWorldUseScenario(GetParam().scenario), 1);
  bool allSent = false;
  EXPECT_EQ(SendTestMode(4, &allSent), GetParam().sentTo);
  EXPECT_EQ(allSent, GetParam().allSent);
}

const std::u16string kFirst = HidPath(0x09DA, 0x1234, 1, 2, 1), kSecond = HidPath(0x09DA, 0x5678, 1, 2, 3);
// In OtherVendorSamePid the 046D device shares product 0x1234. The hub walk visits two devices
// with that product, and both lookups by vendor 0x09DA find the first mouse's collection, so that
// collection gets the report twice.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, FakeWorldScenarioTest,
    testing::Values(ScenarioCase{"Empty", u"empty", true, {}},
                    ScenarioCase{"OneMouse", u"bridge_mouse", true, {kFirst}},
                    ScenarioCase{"TwoMice", u"bridge_two_mice", true, {kFirst, kSecond}},
                    ScenarioCase{"Refused", u"bridge_mouse_refuses_report", false, {kFirst}},
                    ScenarioCase{"SecondRefused", u"bridge_second_mouse_refuses_report", false, {kFirst, kSecond}},
                    ScenarioCase{"OtherVendorSamePid", u"bridge_other_vendor_same_pid", true, {kFirst, kFirst}},
                    ScenarioCase{"NoVendorCollection", u"bridge_no_vendor_collection", true, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(FakeWorldExportsTest, UnknownScenarioChangesNothing) {
  ASSERT_EQ(FakeWorldUseScenario(u"bridge_two_mice"), 1);
  // Neither an unknown name nor null replaces the world, so the two bridge devices of
  // bridge_two_mice are still counted below.
  EXPECT_EQ(FakeWorldUseScenario(u"no_such_world"), 0);
  EXPECT_EQ(FakeWorldUseScenario(nullptr), 0);
  EXPECT_EQ(GetUsbDeviceFromHub(0x09DA, 0, -1, nullptr, nullptr), 2);
}

TEST_F(FakeWorldExportsTest, FailCallMakesTheNamedCallFail) {
  ASSERT_EQ(FakeWorldUseScenario(u"bridge_mouse"), 1);
  // Occurrence 1 fails only the next HidD_SetFeature, with 1167 as its last error.
  EXPECT_EQ(FakeWorldFailCall(u"HidD_SetFeature", 1, 1167), 1);
  uint8_t report[72] = {7, 4};
  const std::u16string path = HidPath(0x09DA, 0x1234, 1, 2, 1);
  EXPECT_EQ(HidSetFeatureReport(path.c_str(), report, 72), 0);
  EXPECT_EQ(InstalledFakeWorld().GetLastError(), 1167u);
  EXPECT_EQ(HidSetFeatureReport(path.c_str(), report, 72), 1);  // only the first
  EXPECT_EQ(FakeWorldFailCall(u"CreateFileW", 0, 2), 1);        // every one from now on
  // With every CreateFileW failing, no hub can be opened and the walk finds no device.
  EXPECT_EQ(GetUsbDeviceFromHub(0, 0, -1, nullptr, nullptr), 0);
  EXPECT_EQ(FakeWorldFailCall(u"NoSuchCall", 1, 2), 0);
  EXPECT_EQ(FakeWorldFailCall(u"CreateFileW", -1, 2), 0);
}

TEST(FakeWorldScenarios, EveryNamedScenarioBuildsAndHubNamesFitThe128UnitBuffers) {
  for (const std::u16string& name : ScenarioNames()) {
    // Each scenario is built into a local world, so the installed one is left alone.
    FakeWorld world;
    ASSERT_TRUE(BuildScenario(name, world)) << Narrow(name);
    // Strictly below 128 leaves room for the terminator in the 128-unit buffers that SendTestMode
    // uses.
    for (const auto& [hubName, hub] : world.hubs) EXPECT_LT(hubName.size(), 128u);
    for (const HidCollection& c : world.hidCollections) EXPECT_LT(c.path.size(), 128u);
  }
}

}  // namespace
}  // namespace device_library::fake
