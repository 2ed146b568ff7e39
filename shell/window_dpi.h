// The display scale a window is shown at.
#pragma once

#include <windows.h>

#include "skin/display_scale.h"

namespace shell {

// The scale of a DPI the system reported: clamped to what the window can be laid out at, and the
// system's DPI in place of a missing one (0, as a monitor that went away may report).
skin::DisplayScale ScaleForDpi(int dpi);

// The window's DPI where the system tracks it per window (Windows 10 1607 and later, looked up by
// name so that older systems still start the program), else the system's DPI.
skin::DisplayScale WindowDisplayScale(HWND window);

}  // namespace shell
