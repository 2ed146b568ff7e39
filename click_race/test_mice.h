// Three mice as raw-input devices for the session's tests, with the device paths the system
// would name them by (vendor 1111, 2222 and 3333).
#pragma once

#include <string>

#include "click_race/press_matcher.h"

namespace click_race::test_mice {

constexpr DeviceKey kMouse1 = 0x101, kMouse2 = 0x102, kMouse3 = 0x103;

inline std::wstring NameOf(DeviceKey key) {
  const wchar_t* ids = key == kMouse1   ? L"VID_1111&PID_0001"
                       : key == kMouse2 ? L"VID_2222&PID_0002"
                                        : L"VID_3333&PID_0003";
  return std::wstring(L"\\\\?\\HID#") + ids + L"#7&1a2b&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd}";
}

}  // namespace click_race::test_mice
