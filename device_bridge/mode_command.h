// Switches the attached mice of the maker into and out of their test mode.
#pragma once

#include <string>

#include "device_bridge/mode_switch.h"

namespace device_bridge {

// Switches every attached mouse of the maker into or out of test mode through the loaded library
// (a failed start switches back those it switched) and says what failed, each refusal with the
// system's error code. Shows nothing: the caller decides whether and when to. With no device
// library loaded nothing is sent and it succeeds.
TestModeResult SwitchTestMode(TestMode mode);

}  // namespace device_bridge
