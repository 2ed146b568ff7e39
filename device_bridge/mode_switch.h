// Switching the maker's mice into or out of their test mode through the device library: the
// report bytes, the per-device path lists and the loop over the library's answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device_bridge/device_library_api.h"

namespace device_bridge {

enum class TestMode : std::uint8_t { ModeRunStart = 4, ModeRunStop = 8 };

constexpr std::uint16_t kMakerVendorId = 0x09DA;
constexpr std::uint16_t kTestModeUsagePage = 0xFFA7;
constexpr std::size_t kTestModeReportLength = 72;

using TestModeReport = std::array<std::uint8_t, kTestModeReportLength>;
// Report id 7, a fixed 4, the mode at offset 8, zeros elsewhere.
TestModeReport BuildTestModeReport(TestMode mode);

// Paths in the order found, each once; paths that differ only in letter case are one path.
class PathList {
 public:
  // False when the list already holds the path.
  bool Add(const std::wstring& path);
  const std::vector<std::wstring>& Paths() const { return paths_; }

 private:
  std::vector<std::wstring> paths_;
};

struct UsbDeviceAt {
  std::int32_t count;
  std::wstring hubName;
  std::int32_t connectionIndex;
};
UsbDeviceAt GetUsbDeviceAt(DeviceLibraryApi& library, std::uint16_t vid, std::uint16_t pid, std::int32_t index);

// A library that reports absurd counts (a fault, a foreign file) must not keep the window busy for
// hours: no machine has more USB devices than this (127 on each of a few host controllers), nor a
// mouse more test collections.
inline constexpr std::int32_t kMaxUsbDevices = 512;
inline constexpr std::int32_t kMaxHidPathsPerDevice = 16;

// Adds the maker's HID paths for the filters to the list; returns the count the library reported.
std::int32_t CollectHidPaths(DeviceLibraryApi& library, std::uint16_t pid, std::uint16_t usagePage, std::uint16_t usage,
                             PathList& list);

// A USB device whose report was refused.
struct TestModeFailure {
  std::int32_t device;  // its index in the library's USB walk
  std::wstring path;    // the HID path the report went to
  std::uint32_t error;  // the system's error code of the refused send
  bool operator==(const TestModeFailure&) const = default;
};

// What one test-mode command did, for its caller to show once (or not: during a run the cursor
// may be pinned, and only the caller knows when a message can be read). The bridge shows nothing.
struct TestModeResult {
  std::int32_t tried = 0;               // devices the mode's report was sent to
  std::vector<TestModeFailure> failed;  // those that refused it, in walk order
  // After a failed start: devices that took the start report, then refused the stop report that
  // was to switch them back. They stay in test mode.
  std::vector<TestModeFailure> notSwitchedBack;

  bool Succeeded() const { return failed.empty(); }
  // The error of the first refusal, 0 when there was none.
  std::uint32_t FirstError() const { return failed.empty() ? 0 : failed.front().error; }
};

// Sends the mode's report to the first path of every USB device's own search, every device tried
// whatever the others answered. When a start fails anywhere, the devices already switched are
// switched back with the stop report, so that no mouse stays in test mode while no run is on.
// With no library (the count is -1) nothing is sent and the command succeeds.
TestModeResult RunTestModeCommand(DeviceLibraryApi& library, TestMode mode);

}  // namespace device_bridge
