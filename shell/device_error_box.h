// What the user sees when the mice refuse to switch their test mode: the system's text for the
// first refusal, in a box of its own, once per command. The device bridge only reports; the
// shell decides when a box can be read (never during a run, nor while the session ends).
#pragma once

#include "device_bridge/mode_switch.h"

namespace shell {

// The box for a failed command; nothing for one that worked.
void ShowTestModeFailure(const device_bridge::TestModeResult& result);

// device_bridge::SwitchTestMode, a failure shown in the box; true when every mouse switched.
bool SwitchTestModeShowingFailure(device_bridge::TestMode mode);

}  // namespace shell
