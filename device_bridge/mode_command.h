// Switches the attached mice of the maker into and out of their test mode.
#pragma once

#include <string>

#include "device_bridge/mode_report.h"

namespace device_bridge {

// True when every USB device was handled; false after a send failed, once the error box has been
// shown. With no device library loaded nothing is sent and the result is true.
bool SendTestModeCommand(TestMode mode);

// The system's message text for an error code, as the error box shows it (trailing breaks and
// full stops removed).
std::wstring SystemMessageText(unsigned long code);

}  // namespace device_bridge
