/*
 * Turns a device key back into its raw-input handle and reads the device's interface path: first
 * its length in characters, then the characters into a string of that size.
 */
#include "capture_win32/raw_input_device.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "click_race/device_identity.h"

namespace capture_win32 {

std::wstring RawInputDeviceName(click_race::DeviceKey key) {
  HANDLE device = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(key));
  UINT characters = 0;  // the size is in characters, not bytes
  if (GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, nullptr, &characters) != 0 || characters == 0 ||
      characters > click_race::kMaxDeviceNameLength + 1) {
    return {};
  }
  std::wstring name(characters, L'\0');
  UINT capacity = characters;
  const UINT copied = GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, name.data(), &capacity);
  if (copied == static_cast<UINT>(-1) || copied == 0) return {};
  // Trailing nulls, the terminator included, are trimmed whatever count the call reports.
  name.resize(std::min<std::size_t>(copied, name.size()));
  while (!name.empty() && name.back() == L'\0') name.pop_back();
  return name;
}

}  // namespace capture_win32
