// What a raw-input device name says about its device: vendor and product ids, and a form of the
// name that compares equal whichever layer spelled it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace click_race {

struct DeviceIds {
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  bool valid = false;  // both ids were found
};

// A name ends at its first NUL character (a buffer may be passed with its terminator).
// Names longer than this are refused: real device-interface paths stay well under 300 characters.
inline constexpr std::size_t kMaxDeviceNameLength = 1024;

// Reads "VID_xxxx" then "PID_xxxx" (4 hex digits each, any case) from a device-interface path such
// as \\?\HID#VID_046D&PID_C08B&MI_00#7&1a2b3c&0&0000#{378de44c-...}. Bluetooth paths spell them
// "VID&0002046d" / "VID&02046d" (a source prefix before the 4-digit id) and "PID&b016": read too.
// Anything else (no ids, a wrong number of digits, ids not in one path segment, an empty or
// overlong name) gives valid = false.
DeviceIds ParseDeviceIds(std::wstring_view deviceName);

// "046D:C08B" (upper-case hex); empty for invalid ids.
std::wstring DeviceIdsText(DeviceIds ids);

// The name for comparing two devices: the "\??\" prefix of the kernel's namespace becomes "\\?\",
// ASCII letters are upper-cased. Empty for an empty or overlong name.
std::wstring NormalizeDeviceName(std::wstring_view deviceName);

}  // namespace click_race
