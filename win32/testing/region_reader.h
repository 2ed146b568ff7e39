// Reads back a region as its rectangles, to compare a window's shape with the one expected.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace win32::testing {

// The rectangles in the order the system keeps them (band by band, left to right); empty for an
// empty region or one that cannot be read.
std::vector<RECT> RegionRectangles(HRGN region);
// nullopt while the window has no region at all.
std::optional<std::vector<RECT>> WindowRegionRectangles(HWND window);

// The same as any rectangle type built from left, top, right and bottom (skin::PixelRect, say).
template <typename Rect>
std::vector<Rect> ConvertedRects(const std::vector<RECT>& rects) {
  std::vector<Rect> converted;
  for (const RECT& r : rects) converted.push_back(Rect{r.left, r.top, r.right, r.bottom});
  return converted;
}

template <typename Rect = RECT>
std::vector<Rect> RegionRects(HRGN region) {
  return ConvertedRects<Rect>(RegionRectangles(region));
}

template <typename Rect = RECT>
std::optional<std::vector<Rect>> WindowRegionRects(HWND window) {
  const std::optional<std::vector<RECT>> read = WindowRegionRectangles(window);
  if (!read) return std::nullopt;
  return ConvertedRects<Rect>(*read);
}

}  // namespace win32::testing
