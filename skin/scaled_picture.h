// The program's pictures at the window's display scale, from the bitmaps drawn for 96 DPI.
#pragma once

#include <windows.h>

#include "skin/display_scale.h"
#include "skin/picture_scaling.h"
#include "win32/unique_handle.h"

namespace skin {

// The bitmap's pixels (any format GDI can convert); an empty picture when it cannot be read.
Pixels PixelsOf(HBITMAP bitmap);
// A 32-bit DIB section holding the pixels; an empty owner when it cannot be made.
win32::UniqueBitmap BitmapOf(const Pixels& pixels);

// A background masked outside the stored outline, at `scale` (see ScaleMaskedBackground). At 100 %,
// or when the picture cannot be read, the picture itself.
win32::UniqueBitmap ScaledBackground(win32::UniqueBitmap picture, const DisplayScale& scale);
// A button strip of four frames at `scale` (see ScaleKeyedStrip); at 100 % or unreadable, itself.
win32::UniqueBitmap ScaledButtonStrip(win32::UniqueBitmap strip, const DisplayScale& scale);

}  // namespace skin
