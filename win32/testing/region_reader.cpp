/*
 * Reads a region back through GetRegionData: one call for the size and one to fill the buffer,
 * then the rectangles that follow the header.
 */
#include "win32/testing/region_reader.h"

#include "win32/unique_handle.h"

namespace win32::testing {

std::vector<RECT> RegionRectangles(HRGN region) {
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return {};
  std::vector<unsigned char> data(size);
  if (GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) != size) return {};
  const auto* header = reinterpret_cast<const RGNDATAHEADER*>(data.data());
  // The rectangles start `dwSize` bytes in, as the header itself gives.
  const auto* rects = reinterpret_cast<const RECT*>(data.data() + header->dwSize);
  return std::vector<RECT>(rects, rects + header->nCount);
}

std::optional<std::vector<RECT>> WindowRegionRectangles(HWND window) {
  // GetWindowRgn copies into an existing region, so an empty one is made first.
  UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
  if (!region || GetWindowRgn(window, region.get()) == ERROR) return std::nullopt;
  return RegionRectangles(region.get());
}

}  // namespace win32::testing
