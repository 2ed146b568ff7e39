// What the system says about a raw-input device.
#pragma once

#include <string>

#include "click_race/press_matcher.h"

namespace click_race {

// The device-interface path of a raw-input device; empty when it cannot be read (the device went
// away) or is longer than any real path.
std::wstring RawInputDeviceName(DeviceKey key);

}  // namespace click_race
