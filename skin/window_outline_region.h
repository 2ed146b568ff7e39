// The main window's stored outline as a Win32 region.
#pragma once

#include <windows.h>

#include "skin/display_scale.h"
#include "win32/unique_handle.h"

namespace skin {

// The 55 stored rectangles, scaled by the display scale's rule, as one region, ready for
// SetWindowRgn (which then owns it). Empty owner on failure.
win32::UniqueRegion CreateWindowOutlineRegion(const DisplayScale& scale = {});

}  // namespace skin
