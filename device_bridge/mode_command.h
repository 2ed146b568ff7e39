// Switches the attached mice of the maker into and out of their test mode.
#pragma once

#include <string>

#include "device_bridge/mode_switch.h"

namespace device_bridge {

// Switches every attached mouse of the maker into or out of test mode through the loaded library
// (a failed start switches back those it switched) and says what failed. Shows nothing: the
// caller decides whether and when to. With no device library loaded nothing is sent and it succeeds.
TestModeResult SwitchTestMode(TestMode mode);

// SwitchTestMode for callers that only need to know whether it worked: on a failure it shows the
// system's text for the first error in a box, once, and returns false.
bool SendTestModeCommand(TestMode mode);

// The system's message text for an error code, as the error box shows it (trailing breaks and
// full stops removed).
std::wstring SystemMessageText(unsigned long code);

}  // namespace device_bridge
