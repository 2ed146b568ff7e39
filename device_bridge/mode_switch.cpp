/*
 * Builds the test-mode feature report and sends it to the maker's mice. A USB walk finds each
 * device, its product id selects the maker's HID collections on the test usage page, and the first
 * collection path gets the report. PathList holds each path once, ignoring ASCII case. Refusals
 * are gathered with the library's last send error, and a start that fails anywhere sends the stop
 * report to the mice already switched.
 */
#include "device_bridge/mode_switch.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace device_bridge {

// Zero-filled except bytes 0 and 1, with the mode's value at byte 8.
TestModeReport BuildTestModeReport(TestMode mode) {
  TestModeReport report{};
  report[0] = 0x07;
  report[1] = 0x04;
  report[8] = static_cast<std::uint8_t>(mode);
  return report;
}

bool PathList::Add(const std::wstring& path) {
  // A linear scan; the first spelling stays, so adding "PATH-A" and then "path-a" keeps "PATH-A".
  if (std::any_of(paths_.begin(), paths_.end(),
                  [&](const std::wstring& held) { return base::SameIgnoringAsciiCase(held, path); })) {
    return false;
  }
  paths_.push_back(path);
  return true;
}

UsbDeviceAt GetUsbDeviceAt(DeviceLibraryApi& library, std::uint16_t vid, std::uint16_t pid, std::int32_t index) {
  UsbDeviceAt device{0, {}, 0};
  device.count = library.GetUsbDeviceFromHub(vid, pid, index, device.hubName, device.connectionIndex);
  return device;
}

std::int32_t CollectHidPaths(DeviceLibraryApi& library, std::uint16_t pid, std::uint16_t usagePage, std::uint16_t usage,
                             PathList& list) {
  // Index -1 with no output only asks for the count; a negative count, as from a missing library,
  // skips the loop.
  const std::int32_t count = library.GetHidDeviceFromCustomHidList(kMakerVendorId, pid, usagePage, usage, -1, nullptr);
  for (std::int32_t j = 0; j < std::min(count, kMaxHidPathsPerDevice); ++j) {
    std::wstring path;
    library.GetHidDeviceFromCustomHidList(kMakerVendorId, pid, usagePage, usage, j, &path);
    list.Add(path);
  }
  return count;
}

namespace {

struct SentTo {
  std::int32_t device;
  std::wstring path;
};

// Sends the report; a refusal goes to `failures` with the send's own error.
bool Send(DeviceLibraryApi& library, const SentTo& target, const TestModeReport& report,
          std::vector<TestModeFailure>& failures) {
  if (library.HidSetFeatureReport(target.path, report.data(), static_cast<std::int32_t>(report.size()))) return true;
  failures.push_back({target.device, target.path, library.LastSendError()});
  return false;
}

}  // namespace

TestModeResult RunTestModeCommand(DeviceLibraryApi& library, TestMode mode) {
  TestModeResult result;
  const TestModeReport report = BuildTestModeReport(mode);
  std::vector<SentTo> switched;
  // Filters of 0 match any device, so the count covers the whole walk, keyboards included.
  const std::int32_t count = std::min(GetUsbDeviceAt(library, 0, 0, 0).count, kMaxUsbDevices);
  // A failed identity query leaves the ids as they were: the previous device's, or 0 (any).
  std::uint16_t vid = 0, pid = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const UsbDeviceAt device = GetUsbDeviceAt(library, 0, 0, i);
    // Only pid is used below and the vendor is fixed to the maker's, so another vendor's device
    // sharing a product id reaches the maker's collection.
    library.GetUsbDeviceVIDPIDFromHub(device.hubName, device.connectionIndex, vid, pid);
    PathList paths;
    if (CollectHidPaths(library, pid, kTestModeUsagePage, 0, paths) <= 0 || paths.Paths().empty()) continue;
    const SentTo target{i, paths.Paths().front()};
    ++result.tried;
    if (Send(library, target, report, result.failed)) switched.push_back(target);
  }
  // Switches back only after a failed start; refusals during the rollback go to notSwitchedBack.
  if (mode == TestMode::ModeRunStart && !result.failed.empty()) {
    const TestModeReport stop = BuildTestModeReport(TestMode::ModeRunStop);
    for (const SentTo& target : switched) Send(library, target, stop, result.notSwitchedBack);
  }
  return result;
}

}  // namespace device_bridge
