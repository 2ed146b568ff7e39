// The program's pictures at the window's display scale. The pictures are drawn for 100 %, stored as
// bitmaps, and for 125, 150 and 200 %, stored compressed as RCDATA named after the bitmap and the
// scale's DPI ("Bitmap_Chinese_144"). Other scales take the nearest larger set, resized.
#pragma once

#include <windows.h>

#include <string>

#include "skin/display_scale.h"
#include "skin/picture_scaling.h"
#include "win32/unique_handle.h"

namespace skin {

// The bitmap's pixels (any format GDI can convert); an empty picture when it cannot be read.
Pixels PixelsOf(HBITMAP bitmap);
// A 32-bit DIB section holding the pixels; an empty owner when it cannot be made.
win32::UniqueBitmap BitmapOf(const Pixels& pixels);

// The name of the resource holding bitmap `name` as drawn for `dpi`.
std::wstring DrawnSetName(const wchar_t* name, int dpi);

// Where a picture at a scale comes from.
enum class PictureSource {
  Bitmap,    // the 100 % bitmap as it is
  DrawnSet,  // a set drawn for a larger scale (or this one), resized
  Enlarged,  // the 100 % bitmap resized: the drawn set is missing or cannot be decoded
  None,      // no picture of that name
};

struct ScaledPicture {
  win32::UniqueBitmap bitmap;
  PictureSource source = PictureSource::None;
};

// The background `name` at `scale`, masked outside the scaled stored outline exactly.
ScaledPicture BackgroundAt(HMODULE module, const wchar_t* name, const DisplayScale& scale);
// The button strip `name` (four frames) at `scale`: each frame the 100 % frame's size scaled by the rule.
ScaledPicture ButtonStripAt(HMODULE module, const wchar_t* name, const DisplayScale& scale);

}  // namespace skin
