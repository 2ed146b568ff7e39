// What the system says about a raw-input device.
#pragma once

#include <string>

#include "click_race/press_matcher.h"

namespace capture_win32 {

// The device-interface path of a raw-input device; empty when it cannot be read (the device went
// away) or is longer than any real path.
std::wstring RawInputDeviceName(click_race::DeviceKey key);

}  // namespace capture_win32
