// A region from a list of rectangles in one ExtCreateRegion call: the window's stored outline and
// the shape scanned from a picture are both built here.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "win32/unique_handle.h"

namespace skin {

// The union of `rects` (rectangles that do not overlap, as runs and outlines are). No rectangle
// gives an empty region; an empty owner when the system refuses. `buffer` holds the region data
// between calls, so that a repeated build does not allocate.
win32::UniqueRegion RegionFromRects(std::span<const RECT> rects, std::vector<unsigned char>& buffer);
win32::UniqueRegion RegionFromRects(std::span<const RECT> rects);

}  // namespace skin
