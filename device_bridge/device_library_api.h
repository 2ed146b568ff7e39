// The device library's four entries that the program calls, as an interface: the loader's wrappers
// implement it over the loaded library, tests over a scripted one.
#pragma once

#include <cstdint>
#include <string>

namespace device_bridge {

// The four library entries the program calls, as the loader's wrappers give them (with their
// fall-backs when the library or an entry is missing: -1, -1, false, false).
class DeviceLibraryApi {
 public:
  virtual ~DeviceLibraryApi() = default;
  // Count of USB devices; for a valid index also the device's hub name and connection index
  // (left as they were otherwise).
  virtual std::int32_t GetUsbDeviceFromHub(std::uint16_t vid, std::uint16_t pid, std::int32_t index,
                                           std::wstring& hubName, std::int32_t& connectionIndex) = 0;
  virtual bool GetUsbDeviceVIDPIDFromHub(const std::wstring& hubName, std::int32_t connectionIndex, std::uint16_t& vid,
                                         std::uint16_t& pid) = 0;
  // Count of matching HID paths; a negative index only counts, and `path` is then not touched.
  virtual std::int32_t GetHidDeviceFromCustomHidList(std::uint16_t vid, std::uint16_t pid, std::uint16_t usagePage,
                                                     std::uint16_t usage, std::int32_t index, std::wstring* path) = 0;
  virtual bool HidSetFeatureReport(const std::wstring& path, const std::uint8_t* report, std::int32_t length) = 0;
  // The system's error code of the last refused HidSetFeatureReport.
  virtual std::uint32_t LastSendError() const = 0;
};

}  // namespace device_bridge
