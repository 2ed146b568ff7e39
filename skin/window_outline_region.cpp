/*
 * Turns the stored outline rectangles, scaled by the display scale, into Win32 RECTs and builds
 * one region from them.
 */
#include "skin/window_outline_region.h"

#include <vector>

#include "skin/rect_region.h"
#include "skin/window_outline.h"

namespace skin {

win32::UniqueRegion CreateWindowOutlineRegion(const DisplayScale& scale) {
  std::vector<RECT> rects;
  for (const PixelRect& r : scale.Rects(WindowOutline())) rects.push_back(RECT{r.Left, r.Top, r.Right, r.Bottom});
  return RegionFromRects(rects);
}

}  // namespace skin
