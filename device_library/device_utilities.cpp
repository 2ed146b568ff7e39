// The remaining device utilities over the platform interface.
#include "device_library/device_utilities.h"

#include <optional>
#include <unordered_set>

#include "device_library/platform_owners.h"
#include "device_library/usb_port_queries.h"

namespace device_library {

namespace {

// Opens the hub by name and reads one port's connection info, then cancels pending I/O on the hub
// before returning. Returns nullopt when the hub does not open or the port info cannot be read.
std::optional<PortConnectionInfo> ReadPort(Platform& platform, std::u16string_view hubName, uint32_t connectionIndex) {
  UniqueFile hub = OpenHub(platform, hubName);
  if (!hub) return std::nullopt;
  std::optional<PortConnectionInfo> info = GetPortConnectionInfo(platform, hub.get(), connectionIndex);
  platform.CancelIo(hub.get());
  return info;
}

// Only present devices, enumerated by interface class.
constexpr uint32_t kDetailFlags = kDigcfPresent | kDigcfDeviceInterface;
constexpr size_t kHardwareIdBytes = 512;
// Either flag means the property change takes effect only after a restart or reboot.
constexpr uint32_t kNeedsRestart = kDiNeedRestart | kDiNeedReboot;
constexpr uint32_t kRestartNeededWaitMs = 333;
constexpr uint32_t kPollStepMs = 100;

}  // namespace

// False when the hub or port cannot be read, and also when the port reports any status other than
// connected.
bool IsDeviceExist(Platform& platform, std::u16string_view hubName, uint32_t connectionIndex) {
  std::optional<PortConnectionInfo> info = ReadPort(platform, hubName, connectionIndex);
  return info && info->ConnectionStatus() == usb::kDeviceConnected;
}

// Each output is optional: null pointers are skipped. On failure, no output is written.
bool GetUsbDeviceVidPidReleaseFromHub(Platform& platform, std::u16string_view hubName, uint32_t connectionIndex,
                                      uint16_t* vidOut, uint16_t* pidOut, uint16_t* releaseOut) {
  std::optional<PortConnectionInfo> info = ReadPort(platform, hubName, connectionIndex);
  if (!info) return false;
  if (vidOut) *vidOut = info->IdVendor();
  if (pidOut) *pidOut = info->IdProduct();
  if (releaseOut) *releaseOut = info->BcdDevice();
  return true;
}

// Stops at the first position that yields an empty path. The set keeps only the first occurrence
// of a repeated path, so list order follows enumeration order.
HidInterfaceList ListAllHidInterfacePaths(Platform& platform) {
  HidInterfaceList list;
  UniqueDeviceInfoSet set(platform, platform.SetupDiGetClassDevsW(&kHidInterfaceClass, nullptr, nullptr, kDetailFlags));
  if (!set) return list;
  std::unordered_set<std::u16string> listed;
  for (uint32_t position = 0;; ++position) {
    std::u16string path = GetInterfacePath(platform, set.get(), kHidInterfaceClass, position);
    if (path.empty()) break;
    if (listed.insert(path).second) list.push_back(std::move(path));
  }
  return list;
}

// Opens the interface at index read-write and overlapped. Returns null for a missing set, an index
// past the end, or a failed open. A returned handle belongs to the caller.
Handle GetDeviceViaInterfaceGuid(Platform& platform, const Guid& interfaceClass, uint32_t index) {
  UniqueDeviceInfoSet set(platform, platform.SetupDiGetClassDevsW(&interfaceClass, nullptr, nullptr, kDetailFlags));
  if (!set) return nullptr;
  const std::u16string path = GetInterfacePath(platform, set.get(), interfaceClass, index);
  if (path.empty()) return nullptr;
  const Handle device =
      platform.CreateFileW(path.c_str(), kGenericRead | kGenericWrite, kFileShareRead | kFileShareWrite, nullptr,
                           kOpenExisting, kFileFlagOverlapped | kFileAttributeNormal, nullptr);
  return device == InvalidHandleValue() ? nullptr : device;
}

// Four hex digits per value, taken from shifts 12, 8, 4 and 0. For example, vid 0x09DA and pid
// 0x1234 give USB\Vid_09da&Pid_1234 in lower case and USB\Vid_09DA&Pid_1234 in upper case.
std::u16string ResetMatchText(uint16_t vid, uint16_t pid, bool upperCaseDigits) {
  const char16_t* digits = upperCaseDigits ? u"0123456789ABCDEF" : u"0123456789abcdef";
  auto hex4 = [&](uint16_t value) {
    std::u16string text;
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
    return text;
  };
  return u"USB\\Vid_" + hex4(vid) + u"&Pid_" + hex4(pid);
}

// Finds the first present USB device whose first hardware id contains either spelling. It applies
// a config-specific property change to that device, then reports success only if no restart or
// reboot is needed.
bool RestartUsbDevice(Platform& platform, uint16_t vid, uint16_t pid) {
  const std::u16string lower = ResetMatchText(vid, pid, false);
  const std::u16string upper = ResetMatchText(vid, pid, true);
  UniqueDeviceInfoSet set(platform,
                          platform.SetupDiGetClassDevsW(nullptr, u"USB", nullptr, kDigcfPresent | kDigcfAllClasses));
  if (!set) return false;

  DeviceInfoData device{};
  for (uint32_t member = 0;; ++member) {
    device = DeviceInfoData{};
    device.cbSize = sizeof(DeviceInfoData);
    // Running out of members before a match ends the search with false.
    if (!platform.SetupDiEnumDeviceInfo(set.get(), member, &device)) return false;
    uint8_t hardwareIds[kHardwareIdBytes] = {};
    platform.SetupDiGetDeviceRegistryPropertyW(set.get(), &device, kSpdrpHardwareId, nullptr, hardwareIds,
                                               kHardwareIdBytes, nullptr);
    // Only the first string of the hardware-id list is searched. The buffer is zero-filled each
    // time, so a failed property read gives an empty string.
    const std::u16string first = Utf16TextAt(hardwareIds, kHardwareIdBytes, 0);  // the first string
    if (first.find(lower) != std::u16string::npos || first.find(upper) != std::u16string::npos) break;
  }

  PropChangeParams change{};
  change.Header.cbSize = sizeof(ClassInstallHeader);
  change.Header.InstallFunction = kDifPropertyChange;
  change.StateChange = kDicsPropChange;
  change.Scope = kDicsFlagConfigSpecific;
  change.HwProfile = 0;
  // Both the parameter set and the class installer call must succeed, or the restart is reported
  // as failed.
  if (!platform.SetupDiSetClassInstallParamsW(set.get(), &device, &change.Header, sizeof change) ||
      !platform.SetupDiCallClassInstaller(kDifPropertyChange, set.get(), &device))
    return false;

  DeviceInstallParamsW params{};
  params.cbSize = sizeof(DeviceInstallParamsW);
  // A restart requirement seen right after the change counts as failure, without polling.
  if (platform.SetupDiGetDeviceInstallParamsW(set.get(), &device, &params) && (params.Flags & kNeedsRestart) != 0)
    return false;

  // Polls the install parameters in 100 ms steps. A readable answer decides at once: true without
  // restart flags, or false after a 333 ms wait.
  for (uint32_t waited = 0;;) {
    params = DeviceInstallParamsW{};
    params.cbSize = sizeof(DeviceInstallParamsW);
    if (platform.SetupDiGetDeviceInstallParamsW(set.get(), &device, &params)) {
      if ((params.Flags & kNeedsRestart) == 0) return true;
      platform.Sleep(kRestartNeededWaitMs);
      return false;
    }
    // A failed read that sets an error ends the poll. Only a failure with no error keeps waiting.
    if (platform.GetLastError() != 0) return false;
    if (waited >= kResetPollLimitMs) return false;  // still no answer and no error: give up
    platform.Sleep(kPollStepMs);
    waited += kPollStepMs;
  }
}

}  // namespace device_library
