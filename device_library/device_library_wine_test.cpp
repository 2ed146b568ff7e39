// resource.dll for real, under Wine: loaded by path with LoadLibraryW, every export found by name
// with GetProcAddress and called with the C calling convention against Wine's own devices (two
// virtual HID collections, no USB host controller). The fake-world build is loaded the same way.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "device_library/device_library.h"
#include "device_library/export_names.h"  // generated from exports.txt
#include "device_library/fake/fake_world_exports.h"
#include "device_library/string_output.h"

namespace {

// Builds a path in the directory of the running executable by cutting its module path after the
// last backslash. If the path has no backslash, find_last_of gives npos, npos + 1 wraps to 0, and
// only the bare name is returned.
std::wstring BesideThisExe(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory(path, length);
  return directory.substr(0, directory.find_last_of(L'\\') + 1) + name;
}

// The library through its module handle, as a host sees it.
class Library {
 public:
  // module_ stays null when the load fails. Every user checks module() before resolving anything.
  explicit Library(const wchar_t* file) : module_(LoadLibraryW(BesideThisExe(file).c_str())) {}
  // Each Library does one LoadLibraryW and at most one FreeLibrary, so the module's load count is
  // balanced per instance.
  ~Library() {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module() const { return module_; }
  template <typename Function>
  Function* Get(const char* name) const {
    // The pointer passes through void* to convert the FARPROC into the declared function type. An
    // unknown name yields a null pointer.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

// decltype(name) takes the function type from the header declaration, and #name turns the same
// identifier into the export string. Each call is therefore type-checked against the header.
#define EXPORT(library, name) (library).Get<decltype(name)>(#name)

// A caller's buffer pre-filled with a pattern, to tell exactly what was written.
struct Buffer {
  // 0xCCCC is the sentinel. Any unit that no longer holds it was written by the library.
  Buffer() { units.fill(0xCCCC); }
  bool Untouched() const {
    for (wchar_t unit : units)
      if (unit != 0xCCCC) return false;
    return true;
  }
  // Reads up to the first zero unit, so it only makes sense after the library has written a
  // terminated string.
  std::wstring Text() const { return std::wstring(units.data()); }
  // wchar_t is 16 bits on Windows, so the units are handed to the library as its own character
  // type.
  DeviceLibraryChar* data() { return reinterpret_cast<DeviceLibraryChar*>(units.data()); }
  // 1200 units leaves room past kMaxStringOutputUnits, so an overrun past the cap would show up as
  // changed sentinels.
  std::array<wchar_t, 1200> units;
};

class RealLibraryTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(library.module(), nullptr) << "resource.dll beside the test did not load"; }
  // The member initializer loads the DLL before SetUp runs, so SetUp only has to check the handle.
  Library library{L"resource.dll"};
};

TEST_F(RealLibraryTest, EveryExportResolvesByNameAndTwoNamesAreOneFunction) {
  // The generated name list must hold exactly 29 entries, and each must resolve.
  EXPECT_EQ(std::size(kExportNames), 29u);
  for (const char* name : kExportNames) EXPECT_NE(GetProcAddress(library.module(), name), nullptr) << name;
  // Both names resolve to the same address, so the two exports are one function.
  EXPECT_EQ(GetProcAddress(library.module(), "GetHidDeviceName"), GetProcAddress(library.module(), "xEnumHidDevice"));
  EXPECT_EQ(GetProcAddress(library.module(), "FakeWorldUseScenario"), nullptr);  // only in the fake build
  EXPECT_EQ(GetProcAddress(library.module(), "DllInitialize"), nullptr);
}

// Fifty load, call and unload cycles. Any per-load handle leak would grow the process handle count
// far beyond the two-handle allowance.
TEST_F(RealLibraryTest, LoadingAndUnloadingRepeatedlyLeavesNoHandleBehind) {
  DWORD before = 0, after = 0;
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &before));
  for (int i = 0; i < 50; ++i) {
    Library again(L"resource.dll");
    ASSERT_NE(again.module(), nullptr);
    auto count = EXPORT(again, GetHidDeviceFromCustomHidList);
    // Index -1 with a null buffer only counts matches and writes nothing.
    count(0, 0, 0, 0, -1, nullptr);
  }
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &after));
  EXPECT_LE(after, before + 2);  // Wine may keep a cached handle or two of its own
}

TEST_F(RealLibraryTest, HubWalkFindsNoHostControllerAndWritesNothing) {
  auto walk = EXPORT(library, GetUsbDeviceFromHub);
  Buffer hubName;
  // A sentinel that shows whether the walk wrote the connection index.
  int32_t connectionIndex = 0x5A5A5A5A;
  // Index -1, index 0, and a specific vendor all return 0, because no host controller means no hub
  // to walk.
  EXPECT_EQ(walk(0, 0, -1, hubName.data(), &connectionIndex), 0);
  EXPECT_EQ(walk(0, 0, 0, hubName.data(), &connectionIndex), 0);
  EXPECT_EQ(walk(0x09DA, 0, 0, hubName.data(), &connectionIndex), 0);
  EXPECT_TRUE(hubName.Untouched());
  EXPECT_EQ(connectionIndex, 0x5A5A5A5A);

  auto ids = EXPORT(library, GetUsbDeviceVIDPIDFromHub);
  uint16_t vid = 0x1111, pid = 0x2222;
  // A root-hub interface path that no hub on Wine answers. The VID and PID outputs must keep their
  // sentinels.
  EXPECT_EQ(ids(u"USB#ROOT_HUB30#4&1&0&0#{f18a0e88-c30c-11d0-8815-00a0c906bed8}", 1, &vid, &pid), 0);
  EXPECT_EQ(vid, 0x1111);
  EXPECT_EQ(pid, 0x2222);
}

class WineHidTest : public RealLibraryTest {
 protected:
  decltype(&GetHidDeviceFromCustomHidList) custom = nullptr;
  decltype(&GetHidDeviceName) name = nullptr;
  void SetUp() override {
    RealLibraryTest::SetUp();
    // Both exports are resolved once per test. A null from either aborts the test in SetUp.
    custom = EXPORT(library, GetHidDeviceFromCustomHidList);
    name = EXPORT(library, GetHidDeviceName);
    ASSERT_TRUE(custom && name);
  }
  std::wstring MousePath() {
    Buffer path;
    // Key: vendor 0x845E, product 1, usage page 1, usage 2. Index 0 asks for the first match, and
    // the call returns the match count (1).
    EXPECT_EQ(custom(0x845E, 0x0001, 1, 2, 0, path.data()), 1);
    return path.Text();
  }
};

// One filter key and the count it should produce. name becomes the test's suffix through PrintTo
// and the instantiation lambda.
struct WineKey {
  const char* name;
  uint32_t vid, pid, usagePage, usage;
  int32_t count;
};
void PrintTo(const WineKey& k, std::ostream* os) { *os << k.name; }
class WineHidKeyTest : public WineHidTest, public testing::WithParamInterface<WineKey> {};

TEST_P(WineHidKeyTest, CountsWinesVirtualCollections) {
  const WineKey& k = GetParam();
  Buffer path;
  // Index -1 only counts, so the buffer must stay untouched whatever the count.
  EXPECT_EQ(custom(k.vid, k.pid, k.usagePage, k.usage, -1, path.data()), k.count);
  EXPECT_TRUE(path.Untouched());
}

// A zero field acts as a wildcard: "WineVendor" leaves product and usage at 0 and matches both
// collections. Only the low 16 bits of each field count, so "HighBitsIgnored" reduces 0x1845E to
// 0x845E, 0x10001 to 1 and 0x10002 to 2, which is the mouse key.
INSTANTIATE_TEST_SUITE_P(Keys, WineHidKeyTest,
                         testing::Values(WineKey{"Mouse", 0x845E, 0x0001, 0, 0, 1},
                                         WineKey{"Keyboard", 0x845E, 0x0002, 0, 0, 1},
                                         WineKey{"WineVendor", 0x845E, 0, 0, 0, 2},
                                         WineKey{"MouseUsage", 0, 0, 1, 2, 1}, WineKey{"KeyboardUsage", 0, 0, 1, 6, 1},
                                         WineKey{"MouseByAll", 0x845E, 1, 1, 2, 1},
                                         WineKey{"MouseIsNoKeyboard", 0x845E, 1, 1, 6, 0},
                                         WineKey{"HighBitsIgnored", 0x1845E, 0x10001, 0x10001, 0x10002, 1},
                                         WineKey{"NoMakerMouse", 0x09DA, 0, 0xFFA7, 0, 0}),
                         [](const auto& info) { return info.param.name; });

// With every field a wildcard, every HID collection matches, so at least the two virtual ones are
// counted.
TEST_F(WineHidTest, AllZeroKeyListsAtLeastTheTwo) { EXPECT_GE(custom(0, 0, 0, 0, -1, nullptr), 2); }

TEST_F(WineHidTest, ValidIndexWritesTheLowerCasePathAndItsTerminatorOnly) {
  Buffer path;
  // Usage page and usage 0 are wildcards here, so vendor and product alone select the mouse.
  EXPECT_EQ(custom(0x845E, 0x0001, 0, 0, 0, path.data()), 1);
  const std::wstring text = path.Text();
  EXPECT_NE(text.find(L"vid_845e&pid_0001"), std::wstring::npos) << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(L"{4d1e55b2-f16f-11cf-88cb-001111000030}"), std::wstring::npos);
  // Exactly one terminator follows the text, and the next unit still holds the sentinel, so
  // nothing is written beyond the string.
  EXPECT_EQ(path.units[text.size()], L'\0');
  EXPECT_EQ(path.units[text.size() + 1], 0xCCCC);
}

TEST_F(WineHidTest, IndexAtTheCountOrBeyondWritesNothing) {
  // Each index is at or past the single match. The count is still returned, but the buffer is left
  // alone.
  for (int32_t index : {1, 2, 1000}) {
    Buffer path;
    EXPECT_EQ(custom(0x845E, 0x0001, 0, 0, index, path.data()), 1);
    EXPECT_TRUE(path.Untouched());
  }
}

TEST_F(WineHidTest, HidListAndTheFullWidthCompare) {
  auto list = EXPORT(library, GetHidDeviceFromHidList);
  auto second = library.Get<decltype(GetHidDeviceName)>("xEnumHidDevice");
  Buffer path;
  EXPECT_EQ(list(0, 0, 0, path.data()), 0);  // no collection on 0xFFA0 / 0xA5 here
  EXPECT_TRUE(path.Untouched());
  // custom truncates 0x10001 and 0x10002 to 1 and 2 and finds the mouse. name compares the full
  // 32-bit values and finds nothing.
  EXPECT_EQ(custom(0x845E, 1, 0x10001, 0x10002, -1, nullptr), 1);
  EXPECT_EQ(name(0x845E, 1, 0x10001, 0x10002, -1, nullptr), 0);
  EXPECT_EQ(name(0x845E, 1, 1, 2, -1, nullptr), 1);
  // custom truncates 0x10000 to 0, a wildcard, so it counts everything. name sees a nonzero page
  // that no collection has.
  EXPECT_EQ(custom(0, 0, 0x10000, 0, -1, nullptr), custom(0, 0, 0, 0, -1, nullptr));
  EXPECT_EQ(name(0, 0, 0x10000, 0, -1, nullptr), 0);
  Buffer a, b;
  // The second name resolves to the same function, so identical keys give identical counts and
  // paths.
  EXPECT_EQ(name(0x845E, 2, 1, 6, 0, a.data()), second(0x845E, 2, 1, 6, 0, b.data()));
  EXPECT_EQ(a.Text(), b.Text());
}

TEST_F(WineHidTest, FeatureReportToWinesMouseFailsCleanly) {
  const std::wstring mouse = MousePath();
  ASSERT_FALSE(mouse.empty());
  auto setFeature = EXPORT(library, HidSetFeatureReport);
  auto getFeature = EXPORT(library, HidGetFeatureReport);
  // A 72-byte report. Only the three set bytes are non-zero.
  std::array<uint8_t, 72> report{};
  report[0] = 0x07;
  report[1] = 0x04;
  report[8] = 4;
  const std::array<uint8_t, 72> sent = report;
  SetLastError(0);
  // The virtual mouse refuses the feature report: the call returns 0 and leaves a nonzero last
  // error.
  EXPECT_EQ(setFeature(reinterpret_cast<const DeviceLibraryChar*>(mouse.c_str()), report.data(), 72), 0);
  EXPECT_NE(GetLastError(), 0u);  // whatever the failing call left, for the bridge's message box
  // The caller's report buffer is not modified by a failed send.
  EXPECT_EQ(report, sent);
  EXPECT_EQ(getFeature(reinterpret_cast<const DeviceLibraryChar*>(mouse.c_str()), report.data(), 72), 0);
  // And again at once: the handle of the first call was closed.
  EXPECT_EQ(setFeature(reinterpret_cast<const DeviceLibraryChar*>(mouse.c_str()), report.data(), 72), 0);
  // A path that names no device fails at the open, with a file-not-found or path-not-found error.
  EXPECT_EQ(setFeature(u"\\\\?\\hid#vid_09da&pid_1234#none", report.data(), 72), 0);
  EXPECT_TRUE(GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND) << GetLastError();
}

TEST_F(WineHidTest, HandleExportsPassTheCallThrough) {
  const std::wstring mouse = MousePath();
  // Access 0 opens the collection without read or write rights. This handle belongs to the test.
  HANDLE handle = CreateFileW(mouse.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  std::array<uint8_t, 72> report{};
  report[0] = 7;
  // The x-prefixed exports forward the caller's handle. Both the real handle and
  // INVALID_HANDLE_VALUE return 0 here.
  EXPECT_EQ(EXPORT(library, xHidD_SetFeature)(handle, report.data(), 72), 0);
  EXPECT_EQ(EXPORT(library, xHidD_GetFeature)(handle, report.data(), 72), 0);
  EXPECT_EQ(EXPORT(library, xHidD_SetFeature)(INVALID_HANDLE_VALUE, report.data(), 72), 0);
  EXPECT_EQ(EXPORT(library, xHidD_SetOutputReport)(INVALID_HANDLE_VALUE, report.data(), 72), 0);
  EXPECT_EQ(EXPORT(library, xHidD_GetOutputReport)(INVALID_HANDLE_VALUE, report.data(), 72), 0);
  CloseHandle(handle);  // the caller's, not the library's
}

// The same root-hub path as the hub walk test. No hub on Wine answers it.
const wchar_t* const kNoHub = L"USB#ROOT_HUB30#4&1&0&0#{f18a0e88-c30c-11d0-8815-00a0c906bed8}";
// Reinterprets 16-bit wide text as the library's character type.
const DeviceLibraryChar* U(const wchar_t* text) { return reinterpret_cast<const DeviceLibraryChar*>(text); }

TEST_F(RealLibraryTest, HubExportsFailWithoutHubsAndWriteNothing) {
  std::array<uint8_t, 64> data;
  data.fill(0xEE);
  uint16_t received = 0xBEEF;
  // Every hub-based export returns 0. The read buffers and the received count keep their
  // sentinels.
  EXPECT_EQ(EXPORT(library, Write)(U(kNoHub), 1, 0x0100, 0, 18), 0);
  EXPECT_EQ(EXPORT(library, Read)(U(kNoHub), 1, 0x0100, 0, 18, data.data()), 0);
  EXPECT_EQ(EXPORT(library, ReadEx)(U(kNoHub), 1, 0x0100, 0, 18, data.data(), &received), 0);
  EXPECT_EQ(received, 0xBEEF);
  EXPECT_EQ(data[0], 0xEE);
  EXPECT_EQ(EXPORT(library, isDeviceExist)(U(kNoHub), 1), 0);
  uint16_t vid = 0x1111, pid = 0x2222, release = 0x3333;
  EXPECT_EQ(EXPORT(library, GetUsbDeviceVIDPIDSNFromHub)(U(kNoHub), 1, &vid, &pid, &release), 0);
  // 0x1111 + 0x2222 + 0x3333 = 0x6666, the sum of the untouched sentinels.
  EXPECT_EQ(vid + pid + release, 0x6666);
  // UsbReset fails for Wine's own vendor and for any other, since no USB-enumerated device exists
  // to match.
  EXPECT_EQ(EXPORT(library, UsbReset)(0x845E, 0x0001), 0);  // no USB enumerator devices here
  EXPECT_EQ(EXPORT(library, UsbReset)(0x09DA, 0x1234), 0);
}

// Wine stubs the configuration manager (CM_Get_Parent fails, the list size is not written): the
// correlation finds nothing for Wine's HID devices and says so through its outputs.
TEST_F(WineHidTest, CorrelationFindsNoUsbPortForWinesDevices) {
  const std::wstring mouse = MousePath();
  ASSERT_FALSE(mouse.empty());
  Buffer hubName;
  int32_t connectionIndex = 0x5A5A;
  // Unlike the hub walk, the correlation writes its outputs on failure: an empty hub name and
  // connection index 0.
  EXPECT_EQ(EXPORT(library, GetUsbDeviceFromHidDevice)(U(mouse.c_str()), hubName.data(), &connectionIndex), 0);
  EXPECT_EQ(hubName.Text(), L"");
  EXPECT_EQ(connectionIndex, 0);
  Buffer untouched;
  // The list form with index -1 writes nothing to the hub name buffer.
  EXPECT_EQ(EXPORT(library, GetUsbDeviceFromHidList)(0, 0, -1, untouched.data(), &connectionIndex), 0);
  EXPECT_TRUE(untouched.Untouched());
}

TEST_F(WineHidTest, FamilyAndIdsOfWinesMouse) {
  const std::wstring mouse = MousePath();
  ASSERT_FALSE(mouse.empty());
  EXPECT_EQ(EXPORT(library, isQV7Device)(U(mouse.c_str())), 0);  // usage page 1, not the family's
  // Reads product 0x0001 from the mouse path even though the device is not in the family.
  EXPECT_EQ(EXPORT(library, GetPID_OfQV7Path)(U(mouse.c_str())), 0x0001);
  uint16_t vid = 0, pid = 0, usagePage = 0, usage = 0;
  // GetHidIDs returns 1 and fills all four ids from the opened collection.
  EXPECT_EQ(EXPORT(library, GetHidIDs)(U(mouse.c_str()), &vid, &pid, &usagePage, &usage), 1);
  EXPECT_EQ(vid, 0x845E);
  EXPECT_EQ(pid, 0x0001);
  EXPECT_EQ(usagePage, 1);
  EXPECT_EQ(usage, 2);
  // An unknown path returns 0, and null outputs are accepted.
  EXPECT_EQ(EXPORT(library, GetHidIDs)(U(L"\\\\?\\hid#none"), &vid, nullptr, nullptr, nullptr), 0);
}

TEST_F(WineHidTest, UnfilteredListAndInterfaceByClass) {
  auto all = EXPORT(library, GetUSBDeviceInterfacePath);
  // The first two arguments (123, 456) do not narrow the list. The count matches the all-zero HID
  // key.
  const int32_t count = all(123, 456, -1, nullptr);
  EXPECT_EQ(count, custom(0, 0, 0, 0, -1, nullptr));
  Buffer first;
  // With index 0, the path is written and the full count is still returned.
  EXPECT_EQ(all(0, 0, 0, first.data()), count);
  EXPECT_NE(first.Text().find(L"{4d1e55b2-f16f-11cf-88cb-001111000030}"), std::wstring::npos);

  auto open = EXPORT(library, GetDeviceViaInterfaceGUID);
  const GUID hid{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
  // An index equal to the count is one past the end, so nothing opens. A null class GUID also
  // yields null.
  EXPECT_EQ(open(&hid, static_cast<uint32_t>(count)), nullptr);
  EXPECT_EQ(open(nullptr, 0), nullptr);
  // Wine's virtual devices may or may not open for read and write; either way the handle is ours.
  if (HANDLE handle = open(&hid, 0)) {
    EXPECT_TRUE(CloseHandle(handle));
  }
}

// Passes every message to the default procedure. The window only has to exist as a recipient.
LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(RealLibraryTest, ARealWindowReceivesTheRegistrations) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = PlainWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"DeviceLibraryNotificationTest";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  auto arrival = EXPORT(library, RegisterDeviceNotification_ArrivalRemove);
  auto unregister = EXPORT(library, UnregisterDeviceNotification_ArrivalRemove);
  auto queryRemove = EXPORT(library, RegisterDeviceNotification_QueryRemove);
  SetLastError(0);
  // The arrival registration returns one non-null handle, which unregisters with a nonzero result.
  void* keyboard = arrival(window);
  EXPECT_NE(keyboard, nullptr) << GetLastError();
  EXPECT_NE(unregister(keyboard), 0);
  // Unregistering null returns 0.
  EXPECT_EQ(unregister(nullptr), 0);

  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  // The test's own executable serves as an open file handle for the query-remove registration.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  void* handleRegistration = queryRemove(window, file);
  if (handleRegistration) {  // Wine may refuse a file handle
    EXPECT_NE(unregister(handleRegistration), 0);
  }
  CloseHandle(file);
  DestroyWindow(window);
  UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

TEST(StringOutputOnWindows, WsprintfWStopsAt1024Units) {
  std::u16string text(2000, u'a');
  std::array<char16_t, 2100> out;
  out.fill(0xCCCC);
  // 2000 units of input against the cap: 1023 'a' and one terminator are written, which is
  // kMaxStringOutputUnits units, and the rest keep 0xCCCC.
  device_library::WriteStringOutput(out.data(), text);
  size_t written = 0;
  while (written < out.size() && out[written] != 0xCCCC) ++written;
  // 1,023 units of text and the terminator, as the native build's own copy writes them.
  EXPECT_EQ(written, device_library::kMaxStringOutputUnits);
  EXPECT_EQ(out[written - 1], u'\0');
  EXPECT_EQ(out[written - 2], u'a');
  // A short string afterwards is written whole with its terminator.
  device_library::WriteStringOutput(out.data(), u"hub");
  EXPECT_EQ(std::u16string(out.data()), u"hub");
}

// The fake-world build through the same boundary: the bridge's sequence of calls, and the last
// error of a refused report mirrored into the thread's own.
TEST(FakeWorldLibrary, BridgeSequenceReachesTheSimulatedMouse) {
  Library fake(L"resource_fake.dll");
  ASSERT_NE(fake.module(), nullptr);
  // The "refuses report" scenario: the simulated mouse turns down the feature report.
  ASSERT_EQ(EXPORT(fake, FakeWorldUseScenario)(u"bridge_mouse_refuses_report"), 1);
  DeviceLibraryChar hubName[128];
  int32_t connectionIndex = 0;
  // The walk returns 2 in this scenario and fills the hub name and connection index that the next
  // call uses.
  ASSERT_EQ(EXPORT(fake, GetUsbDeviceFromHub)(0, 0, 0, hubName, &connectionIndex), 2);
  uint16_t vid = 0, pid = 0;
  ASSERT_EQ(EXPORT(fake, GetUsbDeviceVIDPIDFromHub)(hubName, connectionIndex, &vid, &pid), 1);
  EXPECT_EQ(vid, 0x09DA);
  DeviceLibraryChar path[128] = {};
  // The product id comes from the hub query, and 0xFFA7 is the usage page key, just as the bridge
  // chains the calls.
  ASSERT_EQ(EXPORT(fake, GetHidDeviceFromCustomHidList)(0x09DA, pid, 0xFFA7, 0, 0, path), 1);
  uint8_t report[72] = {7, 4};
  SetLastError(0);
  EXPECT_EQ(EXPORT(fake, HidSetFeatureReport)(path, report, 72), 0);
  // The fake's refusal reaches the caller as ERROR_GEN_FAILURE in the thread's last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
  // One report was attempted, and no fake objects remain open afterwards.
  EXPECT_EQ(EXPORT(fake, FakeWorldReportCount)(), 1);
  EXPECT_EQ(EXPORT(fake, FakeWorldOpenObjectCount)(), 0);

  ASSERT_EQ(EXPORT(fake, FakeWorldUseScenario)(u"bridge_mouse"), 1);
  // Switching to the accepting scenario, the same path and report now succeed.
  EXPECT_EQ(EXPORT(fake, HidSetFeatureReport)(path, report, 72), 1);
  uint8_t accepted = 0;
  // Returns the recorded report's length (72) and stores in accepted whether the mouse took it.
  EXPECT_EQ(EXPORT(fake, FakeWorldGetReport)(0, nullptr, nullptr, 0, &accepted), 72);
  EXPECT_EQ(accepted, 1);
}

}  // namespace
